/*
 * Connects the font code to the application. One static host gives fonts their images and error
 * pop-up, and one function makes system fonts bound to that host. InstallFontServices publishes
 * both and RemoveFontServices withdraws them, while get_font_resource finds image fonts through
 * the application's resource manager.
 */
#include "kiln/app/FontServices.h"

#include "kiln/app/KilnAppBase.h"
#include "kiln/app/ResourceImage.h"
#include "kiln/fonts/FontHost.h"
#include "kiln/fonts/ImageFont.h"
#include "kiln/fonts/ResourceFont.h"
#include "kiln/fonts/SysFont.h"
#include "kiln/widgets/ButtonWidgetFont.h"

#include "resources/ResourceManager.h"

#include <boost/make_shared.hpp>

namespace Kiln {

namespace {

class AppFontHost : public FontHost
{
public:
    boost::shared_ptr<Image> GetImageResource(const std::string& path) override
    {
        return orvel::kiln::get_image_resource(path);
    }
    void ShowErrorPopup(const std::string& text) override
    {
        if (KilnAppBase* app = KilnAppBase::Get())
            app->ShowErrorPopup(text);
    }
};

AppFontHost gHost;

boost::shared_ptr<Font> MakeSysFont(const std::string& face, int pointSize, int script, bool bold,
                                    bool italic, bool underline)
{
    // The font is handed the address of gHost, which has static storage and so outlives any one
    // application.
    return boost::make_shared<SysFont>(&gHost, face, pointSize, script, bold, italic, underline);
}

} // namespace

void InstallFontServices(KilnAppBase*)
{
    FontHost::Install(&gHost);
    SetSystemFontMaker(&MakeSysFont);
    // The same maker is published in two places, so removal has to empty both.
    KilnAppBase::InstalledSysFontMaker() = &MakeSysFont;
}

void RemoveFontServices(KilnAppBase* app)
{
    if (KilnAppBase::Get() && KilnAppBase::Get() != app)
        return; // another application took over
    // A host installed by other code stays in place.
    if (FontHost::Get() == &gHost)
        FontHost::Install(nullptr);
    SetSystemFontMaker(SystemFontMaker());
    KilnAppBase::InstalledSysFontMaker() = KilnAppBase::SysFontMaker();
}

} // namespace Kiln

namespace orvel::kiln {

boost::shared_ptr<::Kiln::Font> get_font_resource(const std::string& name)
{
    ::Kiln::KilnAppBase* app = ::Kiln::KilnAppBase::Get();
    if (!app || !app->mResourceManager)
        return {};
    boost::shared_ptr<orvel::resources::Resource> resource =
        app->mResourceManager->load(font_resource_kind(), name, std::string());
    // The cast of a null pointer is null, so a resource that was not found and one of another type
    // both end in the empty result.
    auto* font = dynamic_cast<::Kiln::ResourceFont*>(resource.get());
    if (!font || !font->GetFont())
        return {};
    return font->GetFont();
}

} // namespace orvel::kiln
