#pragma once
// The application's short-lived popups, as tests see them: X properties do not tell their state.

#include <string>

namespace fw::testing {

// The text of the tooltip showing now; empty when none shows.
std::string shownToolTip();
// Whether one of the application's popup menus is open now (and so takes the keyboard).
bool popupMenuShown();
// The title of the highlighted entry of the open popup menu (without the keys shown beside it);
// empty when none is highlighted or no menu is open.
std::string highlightedMenuEntry();
// Whether the toolkit counts the application as the active one (one of its windows has the focus).
bool applicationActive();

}  // namespace fw::testing
