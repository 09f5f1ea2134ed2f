#include "db/DialogStyle.h"

#include <QDialog>
#include <QFont>
#include <QFontMetricsF>
#include <QLayout>

#include <algorithm>
#include <cmath>

void ApplyDialogFont(QDialog& dialog) {
    QFont font = dialog.font();
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC")});
    font.setPointSize(9);
    dialog.setFont(font);
}

void FixDialogSize(QDialog& dialog, int widthUnits, int heightUnits) {
    // A dialog unit is an eighth of the font's height (a quarter of an average character's
    // width); CJK faces have tall line spacing, so the scale is kept within 1.5-2 pixels.
    const double pixelsPerUnit = std::clamp(QFontMetricsF(dialog.font()).height() / 8.0, 1.5, 2.0);
    QSize size(static_cast<int>(std::lround(widthUnits * pixelsPerUnit)),
               static_cast<int>(std::lround(heightUnits * pixelsPerUnit)));
    if (QLayout* layout = dialog.layout()) {
        layout->activate();
        size = size.expandedTo(layout->minimumSize());
    }
    dialog.setFixedSize(size);
}
