// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainWindowParts.h"

#include "model/SafeDocument.h"
#include "platform/ReportList.h"
#include "res/MainDialogTemplate.h"

#include <utility>

namespace app {

// Builds the whole program in one initializer list, which runs in the order of the members'
// declaration, so a part may only be handed parts declared above it. The window takes the safe's
// state; the dialogs take the window as parent; backups_ takes files_, while exchange_ and copies_
// take entries_. Links that would point forward are closed in the body, once everything exists.
MainWindowParts::MainWindowParts(const dialog_base::DialogContext& context,
                                 model::SafeDocument& document, model::FormRecord& formRecord,
                                 QString commandLinePath)
    : window_(context, document, safe_, std::move(commandLinePath)),
      confirmation_(window_.ChildContext(), &window_),
      fileChoice_(window_.ChildContext(), &window_),
      login_(window_.ChildContext(), &window_),
      wrongPassword_(window_.ChildContext(), &window_),
      fileChanged_(window_.ChildContext(), &window_),
      busy_(window_.ChildContext(), &window_),
      textView_(window_.ChildContext(), &window_),
      enterPassword_(window_.ChildContext(), &window_),
      entryDialog_(window_.ChildContext(), &window_),
      files_(window_.ChildContext(), document, formRecord, safe_, window_,
             {confirmation_, fileChoice_, login_, wrongPassword_, fileChanged_, busy_}),
      backups_(window_.ChildContext(), document, formRecord, safe_, window_, files_, login_,
               wrongPassword_),
      entries_(window_.ChildContext(), document.store(), safe_, window_, enterPassword_,
               entryDialog_),
      exchange_(window_.ChildContext(), document.store(), safe_, window_, entries_),
      clipboard_(context.services.settings),
      copies_(window_.ChildContext(), document.store(), window_,
              *window_.ControlAs<platform::ReportList>(res::main_dialog::kEntryList), entries_,
              clipboard_),
      lock_(window_.ChildContext(), document.store(), document, window_, login_, wrongPassword_) {
    entryDialog_.SetClipboard(&clipboard_);
    // files_ is made before backups_, so it reaches it through these hooks. They capture this,
    // which holds because the class can be neither copied nor assigned.
    files_.SetHooks({[this](const QString& path) { backups_.OfferConflictMerges(path); },
                     [this](const QString& path) { backups_.AfterWrite(path); }});
    // Last, as the window gets references to parts that must all be constructed by now.
    window_.Attach({files_, backups_, entries_, exchange_, lock_, textView_});
}

}  // namespace app
