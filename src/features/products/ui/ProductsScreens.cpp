/*
 * Registers the Products tab under the /products route. Each time the screen is built, the factory
 * sets the subtitle key on the shared header and creates a ProductsScreen from its own copy of the
 * context.
 */
#include "features/products/ui/ProductsScreens.h"

#include "features/products/ui/ProductsScreen.h"
#include "shell/MainFrame.h"
#include "shell/ScreenContext.h"
#include "shell/kit/ProductPhotoCache.h"
#include "shell/navigation/AppHeader.h"
#include "shell/navigation/NavigationShell.h"
#include "shell/navigation/ScreenRegistry.h"

void registerProductsScreens(const ScreenContext& context)
{
    // Stored photos are read through the same service set wherever a product is drawn.
    ProductPhotoCache::instance().setServices(&context.services, &context.frame);
    context.frame.navigation()->screens().add({ QStringLiteral("/products"), QStringLiteral("message335"),
        [context](QWidget* parent) {
            // Only a header that is a direct child of the parent is searched for; without one, the
            // subtitle is simply left unset.
            if (auto* header = parent->findChild<AppHeader*>(QString(), Qt::FindDirectChildrenOnly))
                header->setSubtitleKey(QStringLiteral("message336"));
            return new ProductsScreen(context, parent);
        },
        ScreenRegistry::Header::Shared, Theme::ContentColumn::list });
}
