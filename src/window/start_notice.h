// start_notice.h -- a start that fails said where a user who started the program from the
// desktop's menu sees it: a dialog (SDL's message box), besides standard error.
#pragma once

#include <string>

namespace vx {

// Shows the message in a dialog titled "VORTANEX" and waits until it is closed; nothing when
// there is no display to show it on.
void showStartNotice(const std::string& message);

}  // namespace vx
