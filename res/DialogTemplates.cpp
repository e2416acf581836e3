/*
 * Builds the main window's template from a control table that stays private to this source file.
 */
#include "res/DialogTemplates.h"

namespace res {
namespace {

using platform::ControlKind;
using platform::ControlTemplate;

// The values are positional, so a button must spell out kStyleNone to reach its text.
constexpr ControlTemplate kMainControls[] = {
    {1021, ControlKind::DropList, 50, 3, 83, 73, platform::kStyleSorted},
    {1015, ControlKind::ReportList, 3, 20, 130, 102},
    {1016, ControlKind::Button, 3, 124, 60, 12, platform::kStyleNone, u"Add"},
    {1017, ControlKind::Button, 73, 124, 60, 12, platform::kStyleNone, u"Delete"},
    {1018, ControlKind::Button, 3, 139, 60, 12, platform::kStyleNone, u"Edit"},
    {1019, ControlKind::Button, 73, 139, 60, 12, platform::kStyleNone, u"View"},
};

}  // namespace

// The header's extern declaration gives this const object external linkage.
const platform::DialogTemplate kMainTemplate{102, 135, 153, u"Varnholt", false, kMainControls};

}  // namespace res
