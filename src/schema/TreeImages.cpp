#include "schema/TreeImages.h"

#include <QPixmap>

#include <array>

// The resource file sits in a static library, so it is registered by hand.
static void InitSchemaResources() { Q_INIT_RESOURCE(schema); }

QIcon TreeImage(int index) {
    static const std::array<QIcon, 4> s_images = [] {
        InitSchemaResources();
        const QPixmap strip(QStringLiteral(":/schema/tree_images.xpm"));
        std::array<QIcon, 4> images;
        for (int i = 0; i < 4; ++i)
            images[i] = QIcon(strip.copy(i * kTreeImageSize, 0, kTreeImageSize, kTreeImageSize));
        return images;
    }();
    return index >= 0 && index < 4 ? s_images[index] : QIcon();
}
