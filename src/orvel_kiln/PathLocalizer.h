#pragma once
// orvel::kiln::PathLocalizer: points the resource manager at the language's
// data folder. The folder is the first of "data/<language>",
// "data_<language>" and "data-<language>" found in the archives or on disk;
// without one, paths pass unchanged. Immutable after construction, so the
// loader threads may call localize at any time.

#include <string>

#include "resources/PathLocalizer.h"

namespace orvel::kiln {

class PathLocalizer : public orvel::resources::PathLocalizer
{
public:
    explicit PathLocalizer(const std::string& language);

    // The first "data/" of the path, then the first "data\\", become the
    // language's folder and a '/'.
    std::string localize(const std::string& path) override;

    const std::string& language() const { return language_; }
    const std::string& data_folder() const { return data_folder_; }

private:
    std::string language_;
    std::string data_folder_;
};

} // namespace orvel::kiln
