#pragma once

#include "platform/DialogTemplate.h"

// The program's dialog templates, in dialog units. Controls without a number of their own
// carry distinct negative numbers.
namespace res {

// The main window.
extern const platform::DialogTemplate kMainTemplate;

}  // namespace res
