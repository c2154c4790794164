#pragma once
// orvel::kiln::PropertyWnd: the developer property window. The window itself
// lives in an optional library that this system does not ship; the object
// made here is the one a build without that library has, which shows nothing
// and is never shown. The property system (or a test) installs another.
// Main thread only.

#include <memory>

namespace orvel::kiln {

class PropertyWnd
{
public:
    PropertyWnd() = default;
    virtual ~PropertyWnd() = default;
    PropertyWnd(const PropertyWnd&) = delete;
    PropertyWnd& operator=(const PropertyWnd&) = delete;

    // The process-wide object, made on first call when none is installed.
    static PropertyWnd& instance();
    // Replaces (and deletes) the process-wide object.
    static void install(std::unique_ptr<PropertyWnd> window);
    // Deletes the process-wide object; the next instance() makes a new one.
    static void release();

    virtual bool is_shown() const { return false; }
    virtual void show() {}
    virtual void hide() {}
};

// What the engine application releases of the property system at exit, after
// the image export's bookkeeping: the property window object.
void release_property_singletons();

} // namespace orvel::kiln
