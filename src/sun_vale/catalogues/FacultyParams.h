#pragma once
// The process-wide faculty table: for every faculty of "root/common/faculties"
// (common property manager) its skills and the amount of each. Made on first
// use and kept in step with the property file; not saved. The hero adds its
// faculty's amounts to its skills; the task-race opponents draw their
// faculties from the names. Main thread only.
#include "sun_vale/catalogues/CatalogueGroups.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvel::kiln_game::sun_vale {

class FacultyParams
{
public:
    struct FacultyDataProp
    {
        std::vector<std::string> skill_names;
        std::map<std::string, float> skill_values;
        HolderPtr holder;
    };

    // The table, made (and read) on the first call.
    static FacultyParams& instance();
    // Drops the table (the application's shutdown); the next instance()
    // makes a new one.
    static void destroy();

    FacultyParams();
    ~FacultyParams();
    FacultyParams(const FacultyParams&) = delete;
    FacultyParams& operator=(const FacultyParams&) = delete;

    unsigned skill_count(const std::string& faculty) const;
    // The empty string for a faculty not in the table; std::out_of_range
    // ("invalid vector<T> subscript") past the faculty's skills.
    const std::string& skill_name(const std::string& faculty, unsigned index) const;
    float skill_value(const std::string& faculty, const std::string& skill) const;

    std::vector<std::string> faculty_names;
    std::map<std::string, boost::shared_ptr<FacultyDataProp>> faculties;

private:
    void on_faculties_changed(const std::string& text);

    orvel::kiln::KilnPropertyHolder holder_;
};

} // namespace orvel::kiln_game::sun_vale
