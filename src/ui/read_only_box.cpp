#include "read_only_box.h"

#include <QLineEdit>
#include <QPalette>

// Paints the box's Base with its Window colour in every colour group and drops it from the focus
// chain.
void makeReadOnlyBox(QLineEdit* box) {
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    QPalette grey = box->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        grey.setColor(group, QPalette::Base, grey.color(group, QPalette::Window));
    box->setPalette(grey);
}
