// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLatin1StringView>

namespace settings_file {

// The settings file: the program's and the tool's values, kept by Qt under this organisation
// and application name (~/.config/TOLVANIX/Varnholt.conf), in one group.
inline constexpr char kOrganisation[] = "TOLVANIX";
inline constexpr char kApplication[] = "Varnholt";
inline constexpr QLatin1StringView kGroup{"Config"};

// The names of the values in that group. The last safe file's value has none of its own: the
// language pack names it (see appearance::AppSettings).
inline constexpr QLatin1StringView kLocaleKey{"locale"};
inline constexpr QLatin1StringView kBitmapKey{"Bitmap"};
inline constexpr QLatin1StringView kColorKey{"Color"};
inline constexpr QLatin1StringView kWindowPlacementKey{"WindowPlacement"};
inline constexpr QLatin1StringView kHideSecretsKey{"hideSecrets"};
inline constexpr QLatin1StringView kClipboardSecondsKey{"clipboardSeconds"};
inline constexpr QLatin1StringView kLockMinutesKey{"lockMinutes"};
inline constexpr QLatin1StringView kLockWithSessionKey{"lockWithSession"};
inline constexpr QLatin1StringView kBackupKeepKey{"backupKeep"};
inline constexpr QLatin1StringView kSafeFormsKey{"safeForms"};
inline constexpr QLatin1StringView kWeakFormSettledKey{"WeakFormSettled"};
inline constexpr QLatin1StringView kInputPanelKey{"inputPanel"};
inline constexpr QLatin1StringView kHistoryKeepKey{"historyKeep"};
inline constexpr QLatin1StringView kDeletionDaysKey{"deletionDays"};

}  // namespace settings_file
