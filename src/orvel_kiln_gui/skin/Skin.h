#pragma once
// orvel::kiln::Skin: where interface code finds what a design names by path:
// images, fonts and 3D animations (cached), sprite frame tables, manifest
// resources and their groups, the texts of the current language and typed
// design values (Skin_values.cpp) read from the property tree first and the
// skin's values file second.
//
// Two process-wide skins: the language skin (instance: language property
// manager, resource manifests, language texts) and the common skin
// (common_instance: common property manager, values only). Re-creating a
// skin destroys the old object: fetch it through instance() each time.
// Objects handed out stay shared with the caches and outlive the skin.
//
// Threads: the image, animation and animation-data caches each have a
// re-entrant lock, so lookups may come from loader threads; a lookup holds
// its lock across the load, so a second request for the same path waits and
// then finds the entry. Fonts, texts and values are main-thread only.

#include "kiln/graphics/Color.h"
#include "orvel/Math2D.h"
#include "orvel/TextParams.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <string>
#include <utility>

namespace Kiln {
class Font;
class Image;
class ResourceManager;
} // namespace Kiln

namespace orvel::kiln {

class AnimationData;
class AnimationOptimizedData;
class LanguageText;
class ParsedPropertyFile;

namespace a3d {
class Animation;
class AnimationRender;
} // namespace a3d

class Skin
{
public:
    using ImagePtr = boost::shared_ptr<Kiln::Image>;
    using FontPtr = boost::shared_ptr<Kiln::Font>;
    using AnimationPtr = boost::shared_ptr<a3d::Animation>;
    using AnimationDataPtr = boost::shared_ptr<AnimationData>;

    // The language skin: parses the resources file and its localised twin
    // (or the local resources file), then loads the values file. The fourth
    // text is not used.
    Skin(Kiln::ResourceManager* resources, const std::string& values_file, const std::string& language,
         const std::string& unused);
    // The common skin (common true): no manifest, only the values file.
    Skin(Kiln::ResourceManager* resources, const std::string& values_file, const std::string& language,
         const std::string& unused, bool common);
    ~Skin();
    Skin(const Skin&) = delete;
    Skin& operator=(const Skin&) = delete;

    // Creation (static). create replaces the language skin, then the
    // language text store (from text_file) and its create-missing switch
    // ("debug/@create_path_in_language_xml"); create_common replaces the
    // common skin.
    static void create(Kiln::ResourceManager* resources);
    static void create_common(Kiln::ResourceManager* resources);
    // Null before creation.
    static Skin* instance();
    static Skin* common_instance();
    static boost::shared_ptr<LanguageText> language_text();
    // Destroys both skins and lets go of the language text store (objects
    // handed out stay valid), so that a later create starts afresh.
    static void destroy_instances();

    // Configuration (static), set before creation.
    static void set_values_file(const char* file);
    static void set_values_file(const std::string& file);
    static const std::string& values_file();
    static void set_common_values_file(const char* file);
    static void set_common_values_file(const std::string& file);
    static const std::string& common_values_file();
    static void set_language(const char* language);
    static void set_language(const std::string& language);
    static const std::string& language();
    static void set_text_file(const char* file);
    static void set_text_file(const std::string& file);
    static const std::string& text_file();
    // "properties/resources.xml" until set.
    static void set_resources_file(const char* file);
    static void set_resources_file(const std::string& file);
    static const std::string& resources_file();
    // When empty the language skin parses the resources file with "_" +
    // language before its extension.
    static void set_local_resources_file(const char* file);
    static void set_local_resources_file(const std::string& file);
    static const std::string& local_resources_file();
    // "data/" until set; a "/" is appended when the last character is not one.
    static void set_data_folder(const std::string& folder);
    static const std::string& data_folder();
    // Resources load on first use instead of with their group.
    static void set_delayed_loading(bool delayed);
    static bool delayed_loading();
    static void set_screen_dimensions(int width, int height);
    static const math::Dimensions2<int>& screen_dimensions();

    // Manifest resources by id. image and font throw (naming the id) when
    // there is none; the find forms give an empty pointer instead. With
    // delayed loading on an unloaded resource is loaded now.
    ImagePtr image(const std::string& id);
    FontPtr font(const std::string& id);
    ImagePtr find_image(const std::string& id);
    FontPtr find_font(const std::string& id);
    // Loads a manifest group whole; throws the manager's error text when a
    // load fails. Does nothing with delayed loading on.
    void load_resources(const std::string& group);
    // Releases one use of the group.
    void unload_resources(const std::string& group);

    // Files by path, through the group resource manager, never failing: a
    // missing file gives an empty pointer, which is remembered (for images
    // and animations) until the cache is cleared. no_cache leaves the cache
    // untouched.
    ImagePtr get_image(const std::string& path, bool no_cache = false);
    AnimationPtr get_a3d_animation(const std::string& path, bool no_cache = false);
    // Keyed by normalised path; failures are not remembered.
    FontPtr get_font(const std::string& path, bool no_cache = false);
    // The frame table of an image: its "_anim.dat" when there is one, else
    // the image's regular grid.
    AnimationDataPtr animation_data(const std::string& image_path, bool no_cache = false);
    AnimationDataPtr animation_data(const Kiln::Image& image, bool no_cache = false);
    // Folder + stem + "_anim.dat"; empty when absent or unreadable.
    static boost::shared_ptr<AnimationOptimizedData> load_optimized_animation_data(const std::string& image_path);
    static AnimationDataPtr make_animation_data(const std::string& image_path, std::pair<int, int> size,
                                                std::pair<int, int> cells);
    // Copies the manifest manager's loaded fonts into the font cache.
    void cache_resource_fonts();
    void clear_image_cache();
    void clear_font_cache();
    void clear_a3d_cache();
    // Backslashes become "/", then the whole text is lower-cased.
    static std::string normalize_path(const std::string& path);

    // Texts of the language text store. They throw std::logic_error when the
    // language skin (and so the store) does not exist yet.
    std::wstring text(const std::string& path) const;
    std::wstring formatted_text(const std::string& path, const TextParams& params) const;
    bool text_exists(const std::string& path) const;
    bool text_exists(const std::string& element, const std::string& attribute) const;
    void set_text(const std::string& path, const std::wstring& text);
    void remove_text(const std::string& path);
    void remove_text(const std::string& element, const std::string& attribute);
    // Writes the store when it changed, unless saving was disabled here.
    void save_text();
    // Also lets go of the file the store holds open.
    void disable_text_saving();
    // Holds the text store's file again when it is held (after live editing,
    // which may have written the file anew).
    void reopen_watch();
    // A text path split at its last "/@".
    static std::string element_of(const std::string& path);
    static std::string attribute_of(const std::string& path);

    // Design values: element path + "/@" + attribute. The typed getters ask
    // the property tree first and offer a values-file value to it as the
    // property's default. Defaults as given, (0, 0) and (0, 0, 0, 255).
    // A values file that a registered property manager has parsed already
    // is asked in its document (parsed_property_file), not read again.
    void load_values(const std::string& file);
    std::wstring skin_value(const std::string& element, const std::string& name,
                            const std::wstring& default_value = std::wstring()) const;
    math::Point2<int> position(const std::string& element) const;
    math::Dimensions2<int> dimensions(const std::string& element) const;
    math::Vector2<int> offset(const std::string& element) const;
    Kiln::Color color(const std::string& element) const;
    math::Point2<int> skin_position(const std::string& element) const;
    math::Dimensions2<int> skin_dimensions(const std::string& element) const;
    math::Vector2<int> skin_offset(const std::string& element) const;
    Kiln::Color skin_color(const std::string& element) const;
    bool bool_value(const std::string& element, const std::string& name, bool default_value) const;
    std::string string_value(const std::string& element, const std::string& name,
                             const std::string& default_value = std::string()) const;
    bool try_string_value(const std::string& element, const std::string& name, std::string& text) const;
    // Without a default an unreadable value throws, naming name and element.
    float float_value(const std::string& element, const std::string& name) const;
    float float_value(const std::string& element, const std::string& name, float default_value) const;
    int int_value(const std::string& element, const std::string& name) const;
    int int_value(const std::string& element, const std::string& name, int default_value) const;
    // The data folder + the "path" value with the params' keys replaced.
    std::string path(const std::string& element) const;
    std::string path(const std::string& element, const NarrowTextParams& params) const;
    ImagePtr image_by_path(const std::string& element, bool no_cache = false);
    ImagePtr image_by_path(const std::string& element, const NarrowTextParams& params, bool no_cache = false);
    // Always a new player; it plays the animation of the "path" value when
    // there is one.
    boost::shared_ptr<a3d::AnimationRender> animation_render(const std::string& element) const;
    boost::shared_ptr<a3d::AnimationRender> animation_render(const std::string& element,
                                                             const NarrowTextParams& params) const;
    // The manifest font of the "id" value (throws when the manifests lack
    // it); empty when there is no "id".
    FontPtr font_by_id(const std::string& element);
    // The path must hold "@"; otherwise it throws.
    bool value_exist(const std::string& full_path) const;
    bool value_exist(const std::string& element, const std::string& name) const;

    bool common() const { return common_; }
    const std::map<std::string, std::wstring>& values() const;

private:
    float float_variator_(const std::string& element, const std::string& name, bool has_default,
                          float default_value) const;
    std::string text_value_(const std::string& element, const std::string& name,
                            const std::string& fallback) const;
    LanguageText& store_() const;
    // The value of the key in the shared document or the values read.
    bool find_value_(const std::string& key, std::wstring& value) const;

    bool common_ = false;
    bool text_saving_disabled_ = false;
    // Without a shared document the values read; with one, filled from it
    // only when values() asks for them all.
    mutable std::map<std::string, std::wstring> values_;
    boost::shared_ptr<const ParsedPropertyFile> shared_values_;
    std::string language_;
    Kiln::ResourceManager* resources_ = nullptr;
    std::map<std::string, ImagePtr> image_cache_;
    std::map<std::string, AnimationDataPtr> animation_data_cache_;
    std::map<std::string, AnimationPtr> animation_cache_;
    std::map<std::string, FontPtr> font_cache_;
};

} // namespace orvel::kiln
