#pragma once
// What fonts need of the application: its image lookup (for a descriptor's
// glyph images), its error pop-up (for descriptor errors) and the memory
// images it makes. The application installs itself as the process's font
// host at start; fonts built without a host report nothing and load no
// images by name. The fonts module sits below the application, so it reaches
// it only through this interface.

#include <boost/shared_ptr.hpp>

#include <string>

namespace Kiln {

class Image;
class MemoryImage;

class FontHost
{
public:
    virtual ~FontHost() = default;

    // The image of the path (pak files first, then the disk), or empty.
    virtual boost::shared_ptr<Image> GetImageResource(const std::string& path) = 0;
    // Shows a descriptor error to the user (ANSI text).
    virtual void ShowErrorPopup(const std::string& text) = 0;
    // A new, empty memory image owned by the caller.
    virtual MemoryImage* NewMemoryImage();
    // Vertical pixels per logical inch of the main window's device context.
    virtual int GetLogPixelsY();

    // The process's host, or null; the application installs and removes
    // itself (main thread, before and after any font is made).
    static FontHost* Get();
    static void Install(FontHost* host);
};

} // namespace Kiln
