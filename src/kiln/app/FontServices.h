#pragma once
// The application's part of the fonts: it is the fonts' host (images by
// name, descriptor errors in its error pop-up, the main window's
// resolution), it makes the system fonts the widgets and the statistics
// overlay fall back on, and it looks image fonts up as shared resources.
// Installed by the application's constructor and removed by its destructor
// (main thread).

#include <boost/shared_ptr.hpp>

#include <string>

namespace Kiln {

class Font;
class KilnAppBase;

void InstallFontServices(KilnAppBase* app);
void RemoveFontServices(KilnAppBase* app);

} // namespace Kiln

namespace orvel::kiln {

// The image font of the application's resource of kind "kiln::font" for
// the descriptor path (loaded once, then shared); empty when the descriptor
// does not exist or there is no application resource manager.
boost::shared_ptr<::Kiln::Font> get_font_resource(const std::string& name);

} // namespace orvel::kiln
