/*
 * Measures where each control of a window landed, in the window's content-area coordinates, for
 * layout tests. The public layoutOf walks the window's controls and one level of each container
 * control's inner controls, then hands each one to the private layoutOf. That function asks the
 * widget's style for the rectangles Qt would draw into: a group box's frame and title, a button's
 * indicator and caption room, or a label's needed size.
 */
#include "framework/testing/Layout.h"

#include "framework/ContainerControl.h"
#include "framework/Window.h"
#include "framework/qt/Peers.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>

namespace fw::testing {
namespace {

// Width and height are taken rather than QRect's inclusive right and bottom, so Box's right() =
// left + width is not off by one.
Box boxOf(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// A rectangle of `widget`'s own coordinates in the content area's.
QRect inContent(QWidget* widget, QWidget* content, const QRect& r) {
  return QRect(widget->mapTo(content, r.topLeft()), r.size());
}

ControlLayout layoutOf(const Control& control, QWidget* content, const std::string& parent) {
  ControlLayout layout;
  // Members of a control set get their index appended: index 2 of "Opt" gives "Opt[2]". A negative
  // index means the control is not in a set.
  layout.name = control.Name() + (control.Index() >= 0 ? "[" + std::to_string(control.Index()) + "]" : "");
  // The control's own parent wins; the caller's container name is only the fallback.
  layout.parent = control.Parent() ? control.Parent()->Name() : parent;
  QWidget* widget = control.peer().widget;
  // A control without a widget keeps empty boxes, and tests read them as empty.
  if (!widget) return layout;
  const QRect own = widget->rect();
  // Both boxes start as the whole widget; only a group box narrows inside later.
  layout.box = layout.inside = boxOf(inContent(widget, content, own));
  QStyle* style = widget->style();
  if (auto* box = qobject_cast<QGroupBox*>(widget)) {
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    QRect label = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    QRect frame = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, box);
    // The room inside: below the title and within the frame's line.
    QRect inside = frame.adjusted(1, 1, -1, -1);
    // QRect's bottom is inclusive, so the room starts one pixel below the label's last row; max
    // keeps a frame top that already lies lower.
    inside.setTop(std::max(inside.top(), label.bottom() + 1));
    layout.inside = boxOf(inContent(box, content, inside));
    // The title's box is the text's measured size placed at the label's corner, not the style's
    // label rectangle.
    layout.text = boxOf(inContent(box, content, QRect(label.topLeft(), box->fontMetrics().size(0, box->title()))));
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    // A wrapping label is measured at its real width, for example heightForWidth(120) for a
    // 120-pixel label; otherwise its single-line size hint is used.
    QSize needed = label->wordWrap() ? QSize(own.width(), label->heightForWidth(own.width())) : label->sizeHint();
    layout.text = boxOf(inContent(label, content, QRect(QPoint(0, 0), needed)));
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
    const bool check = qobject_cast<QCheckBox*>(button) != nullptr;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    // Only radio buttons and check boxes get an indicator; a push button leaves it empty.
    if (radio || check) {
      QRect indicator = style->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator,
                                              &option, button);
      layout.indicator = boxOf(inContent(button, content, indicator));
    }
    // The text's own size where the style puts the caption, centred across for a push button.
    QRect room = style->subElementRect(radio   ? QStyle::SE_RadioButtonContents
                                       : check ? QStyle::SE_CheckBoxContents
                                               : QStyle::SE_PushButtonContents,
                                       &option, button);
    QSize size = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    // Check and radio captions start at the content's left edge. A push button's caption is
    // centred: a room centre x of 50 and a text width of 30 put it at 35. Every caption is centred
    // vertically.
    QPoint at(radio || check ? room.left() : room.center().x() - size.width() / 2,
              room.center().y() - size.height() / 2);
    layout.text = boxOf(inContent(button, content, QRect(at, size)));
  }
  // A group box always gets a pixel size, even with an empty title; other controls get one only
  // when they have a text box.
  if (!layout.text.empty() || qobject_cast<QGroupBox*>(widget))
    layout.textPixels = QFontInfo(widget->font()).pixelSize();
  return layout;
}

}  // namespace

std::vector<ControlLayout> layoutOf(const Window& window) {
  std::vector<ControlLayout> layouts;
  QWidget* content = window.peer().content;
  for (const auto& control : window.controls()) {
    layouts.push_back(layoutOf(*control, content, ""));
    // Only one level is expanded: a container nested inside a container is not walked.
    if (auto* container = dynamic_cast<const ContainerControl*>(control.get()))
      for (const auto& inner : container->controls()) layouts.push_back(layoutOf(*inner, content, control->Name()));
  }
  return layouts;
}

int menuBarTextPixels(const Window& window) {
  QWidget* bar = window.peer().menuBar;
  // A window without a menu-bar widget answers 0.
  return bar ? QFontInfo(bar->font()).pixelSize() : 0;
}

}  // namespace fw::testing
