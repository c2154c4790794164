/*
 * Keeps the settings, the language skin, the common skin and the language texts in one
 * process-wide SkinState. The file names and the language are read when create or create_common
 * runs, so they must be set before; a later change waits for the next creation. The language skin
 * loads resource manifests and then its values, the common skin values only. Text calls on either
 * skin go to the same shared store and throw while there is none.
 */
#include "orvel_kiln_gui/skin/Skin.h"

#include "kiln/app/ResourceManager.h"
#include "orvel/ExceptionHook.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/skin/LanguageText.h"
#include "orvel_kiln_gui/skin/Skin_local.h"
#include "orvel_kiln_gui/skin/TextPath.h"

namespace orvel::kiln {
namespace {

// "properties/resources.xml" with the language en gives
// "properties/resources_en.xml"; a name without extension gets the suffix
// at its end.
std::string localised_name(const std::string& file, const std::string& language)
{
    const size_t slash = file.find_last_of("/\\");
    const size_t dot = file.rfind('.');
    const std::string suffix = "_" + language;
    // A dot before the last slash belongs to a folder: "data.v2/resources" with en gives
    // "data.v2/resources_en", not a suffix inside the folder name.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return file + suffix;
    return file.substr(0, dot) + suffix + file.substr(dot);
}

} // namespace

// Built on first use, so the static setters work however early they are called, even while other
// static objects are being initialised.
SkinState& skin_state()
{
    static SkinState state;
    return state;
}

Skin::Skin(Kiln::ResourceManager* resources, const std::string& values_file, const std::string& language,
           const std::string&)
    : language_(language), resources_(resources)
{
    // Without a resource manager the skin still loads its values and only the manifests are
    // skipped.
    if (resources_) {
        const SkinState& state = skin_state();
        // A missing manifest only leaves its resources undefined.
        resources_->LoadManifest(state.resources_file);
        // An explicit local file wins; otherwise the name is derived from the general manifest and
        // this skin's language. It is loaded after the general one.
        resources_->LoadManifest(state.local_resources_file.empty()
                                     ? localised_name(state.resources_file, language_)
                                     : state.local_resources_file);
    }
    load_values(values_file);
}

// The flag marks the common skin and selects this constructor, which loads no manifests.
Skin::Skin(Kiln::ResourceManager* resources, const std::string& values_file, const std::string& language,
           const std::string&, bool common)
    : common_(common), language_(language), resources_(resources)
{
    load_values(values_file);
}

Skin::~Skin() = default;

void Skin::create(Kiln::ResourceManager* resources)
{
    SkinState& state = skin_state();
    // The skin is built completely before it replaces the current one, so an exception from its
    // constructor leaves the old skin in place. While it is being built the shared texts are still
    // the earlier store, or none on the first call.
    std::unique_ptr<Skin> skin(new Skin(resources, state.values_file, state.language, std::string()));
    state.language_skin = std::move(skin);
    // load_text also puts the store in the process-wide list, so a store replaced here stays alive
    // until that list is destroyed.
    state.texts = load_text(state.text_file);
    LanguageText::set_create_missing_texts(startup_config::create_path_in_language_xml.get());
}

void Skin::create_common(Kiln::ResourceManager* resources)
{
    SkinState& state = skin_state();
    // As in create, the new skin takes over only once it is complete. The texts are left alone, so
    // create still has to run before any text is asked for.
    std::unique_ptr<Skin> skin(
        new Skin(resources, state.common_values_file, state.language, std::string(), true));
    state.common_skin = std::move(skin);
}

void Skin::destroy_instances()
{
    // The skins go before the texts, so the store is still there while they are destroyed. The
    // settings stay, and create can be called again with them.
    SkinState& state = skin_state();
    state.language_skin.reset();
    state.common_skin.reset();
    state.texts.reset();
}

Skin* Skin::instance()
{
    // Null until create has run. The state keeps ownership, so a pointer kept by a caller dangles
    // after the next create or destroy_instances.
    return skin_state().language_skin.get();
}

Skin* Skin::common_instance()
{
    return skin_state().common_skin.get();
}

boost::shared_ptr<LanguageText> Skin::language_text()
{
    // The caller gets a share of the store, which therefore outlives destroy_instances; empty
    // before create.
    return skin_state().texts;
}

void Skin::set_values_file(const char* file)
{
    // Null is taken as an empty name, since building a std::string from a null pointer is
    // undefined. The other setters taking a const char* do the same.
    skin_state().values_file = file ? file : "";
}

void Skin::set_values_file(const std::string& file)
{
    skin_state().values_file = file;
}

const std::string& Skin::values_file()
{
    return skin_state().values_file;
}

void Skin::set_common_values_file(const char* file)
{
    skin_state().common_values_file = file ? file : "";
}

void Skin::set_common_values_file(const std::string& file)
{
    skin_state().common_values_file = file;
}

const std::string& Skin::common_values_file()
{
    return skin_state().common_values_file;
}

void Skin::set_language(const char* language)
{
    skin_state().language = language ? language : "";
}

void Skin::set_language(const std::string& language)
{
    // An existing skin keeps the language it was built with, and the texts already loaded do not
    // change either.
    skin_state().language = language;
}

const std::string& Skin::language()
{
    return skin_state().language;
}

void Skin::set_text_file(const char* file)
{
    skin_state().text_file = file ? file : "";
}

void Skin::set_text_file(const std::string& file)
{
    skin_state().text_file = file;
}

const std::string& Skin::text_file()
{
    return skin_state().text_file;
}

void Skin::set_resources_file(const char* file)
{
    skin_state().resources_file = file ? file : "";
}

void Skin::set_resources_file(const std::string& file)
{
    skin_state().resources_file = file;
}

const std::string& Skin::resources_file()
{
    return skin_state().resources_file;
}

void Skin::set_local_resources_file(const char* file)
{
    // An empty name returns to the manifest name derived from the language.
    skin_state().local_resources_file = file ? file : "";
}

void Skin::set_local_resources_file(const std::string& file)
{
    skin_state().local_resources_file = file;
}

const std::string& Skin::local_resources_file()
{
    return skin_state().local_resources_file;
}

void Skin::set_data_folder(const std::string& folder)
{
    // A trailing backslash also gets a "/": the path getters join with "/".
    skin_state().data_folder = (!folder.empty() && folder.back() == '/') ? folder : folder + "/";
}

const std::string& Skin::data_folder()
{
    return skin_state().data_folder;
}

void Skin::set_delayed_loading(bool delayed)
{
    skin_state().delayed_loading = delayed;
}

bool Skin::delayed_loading()
{
    return skin_state().delayed_loading;
}

void Skin::set_screen_dimensions(int width, int height)
{
    skin_state().screen_dimensions = math::Dimensions2<int>(width, height);
}

const math::Dimensions2<int>& Skin::screen_dimensions()
{
    return skin_state().screen_dimensions;
}

// The text methods reach the store through here, so a call made too early gets a clear error
// instead of following a null pointer.
LanguageText& Skin::store_() const
{
    LanguageText* store = skin_state().texts.get();
    if (!store)
        throw_logic_error(skin_location(__LINE__, "orvel::kiln::Skin::text"),
                          "Language texts used before the language skin was created");
    return *store;
}

std::wstring Skin::text(const std::string& path) const
{
    return store_().text(path);
}

std::wstring Skin::formatted_text(const std::string& path, const TextParams& params) const
{
    // The parameters are filled into a copy, so the remembered text keeps its placeholders for the
    // next call. A missing text comes back as its path and goes through the same step.
    std::wstring result = store_().text(path);
    params.apply(result);
    return result;
}

bool Skin::text_exists(const std::string& path) const
{
    return store_().exists(path);
}

bool Skin::text_exists(const std::string& element, const std::string& attribute) const
{
    // Joins the parts into the path form the store splits again: "root/messages" and "ok" give
    // "root/messages/@ok".
    return store_().exists(element + "/@" + attribute);
}

void Skin::set_text(const std::string& path, const std::wstring& text)
{
    store_().set_text(path, text);
}

void Skin::remove_text(const std::string& path)
{
    store_().remove(path);
}

void Skin::remove_text(const std::string& element, const std::string& attribute)
{
    store_().remove(element + "/@" + attribute);
}

void Skin::save_text()
{
    if (!text_saving_disabled_)
        store_().save();
}

void Skin::disable_text_saving()
{
    // The flag belongs to this skin but the store is shared, so saving stops for the other skin as
    // well: its save_text still reaches the store, which then writes nothing.
    text_saving_disabled_ = true;
    store_().set_saving_enabled(false);
}

void Skin::reopen_watch()
{
    // With saving disabled the store has let go of its file, so there is no handle to renew.
    if (!text_saving_disabled_)
        store_().reopen_held_file();
}

std::string Skin::element_of(const std::string& path)
{
    return TextPath::split(path).element;
}

std::string Skin::attribute_of(const std::string& path)
{
    return TextPath::split(path).attribute;
}

} // namespace orvel::kiln
