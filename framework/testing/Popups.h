#pragma once
// The application's short-lived popups, as tests see them: X properties do not tell their state.

#include <string>

namespace fw::testing {

// The text of the tooltip showing now; empty when none shows.
std::string shownToolTip();
// Whether one of the application's popup menus is open now (and so takes the keyboard).
bool popupMenuShown();

}  // namespace fw::testing
