/*
 * Keeps a list of text items as radio buttons in a button group laid out in a vertical box. Each
 * button's id in the group is its item's position, so the ids index items_ and the checked id is
 * the selected index. Adding, renaming and clearing keep the buttons and the text list in step,
 * and any click by the user is passed on as OnClick.
 */
#include "vcl/radio_group.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

RadioGroup::RadioGroup(QWidget* parent)
    : QGroupBox(parent), buttons_(new QButtonGroup(this)), layout_(new QVBoxLayout(this)) {
    // The stretch stays at the end, because each button is inserted at its own index, in front of
    // it; this keeps the buttons packed at the top of the frame.
    layout_->addStretch();
    connect(buttons_, &QButtonGroup::idClicked, this, [this] { emit OnClick(); });
}

void RadioGroup::ClearItems() {
    for (QAbstractButton* button : buttons_->buttons()) {
        buttons_->removeButton(button);
        delete button;
    }
    // After clearing, the next item added gets id 0 again, so ids keep matching positions.
    items_.clear();
}

void RadioGroup::AddItem(const QString& text) {
    auto* button = new QRadioButton(text, this);
    buttons_->addButton(button, int(items_.size()));
    layout_->insertWidget(int(items_.size()), button);
    items_.append(text);
}

void RadioGroup::SetItemText(int index, const QString& text) {
    if (QAbstractButton* button = buttons_->button(index)) {
        button->setText(text);
        items_[index] = text;
    }
}

void RadioGroup::SetItemToolTip(int index, const QString& tip) {
    if (QAbstractButton* button = buttons_->button(index))
        button->setToolTip(tip);
}

int RadioGroup::ItemIndex() const {
    return buttons_->checkedId();
}

void RadioGroup::SetItemIndex(int index) {
    if (QAbstractButton* button = buttons_->button(index)) {
        button->setChecked(true);
        return;
    }
    // No item: take the check off whichever button has it.
    buttons_->setExclusive(false);
    for (QAbstractButton* button : buttons_->buttons())
        button->setChecked(false);
    buttons_->setExclusive(true);
}
