/*
 * Keeps one lazily made table of faculties in step with a property tree. The constructor listens
 * to the list of faculties; each delivery rebuilds the records, and every new record listens to
 * its own skill list, which fills the names and amounts that the lookups read. An unknown faculty
 * is no error for the lookups: it counts as one without skills.
 */
#include "sun_vale/catalogues/FacultyParams.h"

#include "orvel/ListText.h"
#include "sun_vale/catalogues/CatalogueBinding.h"

namespace orvel::kiln_game::sun_vale {

namespace {

std::unique_ptr<FacultyParams>& faculty_params_slot()
{
    // Deleted at exit when the shutdown has not dropped it.
    static std::unique_ptr<FacultyParams> table;
    return table;
}

void on_faculty_skills_changed(FacultyParams::FacultyDataProp& faculty, const std::string& text)
{
    faculty.skill_values.clear();
    faculty.skill_names.clear();
    orvel::split_list(faculty.skill_names, text);
    // The amount of charm, for example, is the "value" property at <faculty path>/skills/charm, or
    // 0 by default. The holder lives for one pass of the loop, so the amount is a copy taken at
    // this delivery.
    const std::string base = holder_path(*faculty.holder) + "/skills";
    for (const std::string& skill : faculty.skill_names) {
        orvel::kiln::KilnPropertyHolder temporary(base + "/" + skill, faculty.holder->manager_id());
        faculty.skill_values[skill] = temporary.float_value("value", 0.0f);
    }
}

} // namespace

FacultyParams& FacultyParams::instance()
{
    std::unique_ptr<FacultyParams>& slot = faculty_params_slot();
    if (!slot)
        slot = std::make_unique<FacultyParams>();
    return *slot;
}

void FacultyParams::destroy()
{
    // References returned by instance() earlier dangle after this, so callers have to fetch the
    // table again.
    faculty_params_slot().reset();
}

FacultyParams::FacultyParams() : holder_("root/common/faculties", "common_property_manager_id")
{
    listen_list(holder_, "faculties", [this](const std::string& text) { on_faculties_changed(text); });
}

FacultyParams::~FacultyParams()
{
    // Members are destroyed in reverse order of declaration, which would end holder_ first.
    // Clearing here releases the records, with their child holders, while the parent holder still
    // exists.
    faculties.clear();
}

void FacultyParams::on_faculties_changed(const std::string& text)
{
    faculties.clear();
    faculty_names.clear();
    std::vector<std::string> names;
    orvel::split_list(names, text);
    faculty_names.reserve(names.size());
    for (const std::string& name : names) {
        faculty_names.push_back(name);
        boost::shared_ptr<FacultyDataProp> faculty(new FacultyDataProp);
        // The holder must be set before the listener is added, because the skills handler
        // dereferences it.
        faculty->holder = make_child_holder(holder_, name);
        listen_record_list(*faculty->holder, "skills", faculty, &on_faculty_skills_changed);
        offer_strings_picker(*faculty->holder, "skills",
                             "intellect; magic_strength; charm; health; discipline", true, false, false);
        faculties[name] = faculty;
    }
}

unsigned FacultyParams::skill_count(const std::string& faculty) const
{
    const auto found = faculties.find(faculty);
    return found == faculties.end() ? 0u : static_cast<unsigned>(found->second->skill_names.size());
}

const std::string& FacultyParams::skill_name(const std::string& faculty, unsigned index) const
{
    static const std::string empty;
    const auto found = faculties.find(faculty);
    if (found == faculties.end())
        return empty;
    // With three skills, indexes 0 to 2 pass and 3 throws.
    if (index >= found->second->skill_names.size())
        throw_invalid_subscript();
    return found->second->skill_names[index];
}

float FacultyParams::skill_value(const std::string& faculty, const std::string& skill) const
{
    const auto found = faculties.find(faculty);
    if (found == faculties.end())
        return 0.0f;
    const auto value = found->second->skill_values.find(skill);
    return value == found->second->skill_values.end() ? 0.0f : value->second;
}

} // namespace orvel::kiln_game::sun_vale
