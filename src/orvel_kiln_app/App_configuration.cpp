// The configuration files and the publisher settings of the engine
// application.

#include "orvel_kiln_app/App.h"

#include "kiln/base/PakFile.h"
#include "orvel/Folders.h"
#include "orvel/LogChannel.h"
#include "orvel/TextConvert.h"
#include "orvel_kiln/Config.h"
#include "orvel_kiln/CurrentLanguage.h"
#include "orvel_kiln/PathManager.h"
#include "orvel_kiln/XmlNodeReader.h"
#include "orvel_kiln_app/App_Impl_.h"
#include "orvel_kiln_app/AppConfigValues.h"

namespace orvel::kiln {

namespace {

const char kPublisherFile[] = "./publisher/app.xml";

// The publisher names the per-user product folder and the language the
// resources' language folder, so either must be one plain folder name: a
// value that could leave its folder ("..", a separator, a drive) is refused.
bool is_folder_name(const std::string& value)
{
    if (value.empty() || value == "." || value == "..")
        return false;
    for (char c : value)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

// The attribute of the element "app", or the default, which is then added
// to the document. A value that is no folder name gives the default too; the
// file keeps it, so that nothing the user wrote is lost.
std::string app_attribute(xml::XmlNodeReader& document, const char* name, const char* fallback)
{
    std::wstring value;
    if (!xml::get_attribute_at_path(document.nodes(), "app", name, value)) {
        xml::add_attribute_at_path(document.nodes(), "app", name, to_wide(std::string(fallback)));
        return fallback;
    }
    const std::string text = to_narrow(value);
    if (is_folder_name(text))
        return text;
    // Control characters are not copied into the log, where they could
    // forge lines of their own.
    std::string shown = text;
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20)
            c = '?';
    if (LogMessage m = default_warning_log().message(); m.stream)
        *m.stream << kPublisherFile << ": app/@" << name << " \"" << shown << "\" is no folder name; \""
                  << fallback << "\" is used" << std::endl;
    return fallback;
}

} // namespace

void App::set_default_dt(float seconds)
{
    app_config::dt.set_default(seconds);
}

void App::set_default_dt_fixed(bool fixed)
{
    app_config::dt_fixed.set_default(fixed);
}

void App::set_default_allow_sleep(bool allow)
{
    app_config::allow_sleep.set_default(allow);
}

void App::load_publisher_settings()
{
    if (!current_language().empty() && !m_impl->publisher.empty())
        return;
    // The file lies beside the program, which a system-wide install lets its
    // players neither write nor always read. The publisher names the
    // player's profile folder, so the defaults hold whenever the file says
    // nothing: the profile, its settings and its saves never depend on
    // whether the program may write beside itself.
    xml::XmlNodeReader document;
    const bool present = Kiln::pak_file_exists(kPublisherFile);
    const bool read = present && document.load(kPublisherFile);
    if (present && !read)
        if (LogMessage m = default_info_log().message(); m.stream)
            *m.stream << "Cannot read " << kPublisherFile << "; the default publisher settings are used"
                      << std::endl;
    if (current_language().empty())
        set_current_language(app_attribute(document, "language", "en"));
    if (m_impl->publisher.empty())
        m_impl->publisher = app_attribute(document, "publisher", "kestrel41");
    // A file that is there but could not be read stays as it is.
    if ((read || !present) && !document.save(kPublisherFile))
        if (LogMessage m = default_info_log().message(); m.stream)
            *m.stream << "Cannot write " << kPublisherFile << "; going on with the settings as read" << std::endl;
}

bool App::save_user_config() const
{
    // A user store that was never loaded holds nothing of the user's, and
    // writing it would replace the user's file with bare defaults.
    return m_impl->config_loaded && user_config()->save(user_config_file().c_str());
}

void App::load_configuration()
{
    load_publisher_settings();
    PathManager::set_postfix(mCompanyName + "/" + mProductName + "/" + m_impl->publisher);
    if (m_impl->config_loaded)
        return;
    m_impl->config_loaded = true;

    Config* application = application_config();
    if (!application->load(application_config_file().c_str()))
        if (LogMessage m = default_info_log().message(); m.stream)
            *m.stream << "Cannot load application configuration file" << std::endl;
    if (application->load_values()) {
        create_directories(application_config_file());
        application->save(application_config_file().c_str());
    }

    Config* user = user_config();
    if (!user->load(user_config_file().c_str()) && !user->load(default_user_config_file().c_str()))
        if (LogMessage m = default_info_log().message(); m.stream)
            *m.stream << "Cannot load user configuration file" << std::endl;
    user->load_values();
    create_directories(user_config_file());
    user->save(user_config_file().c_str());
    on_user_config_loaded();
}

} // namespace orvel::kiln
