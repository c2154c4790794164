#pragma once
// A town scene in a running game over a property file written by the test,
// with the helpers the catalogue tests share: edits written into the
// property tree (its listeners deliver as the developer window would),
// custom actions sent on the session's bus, a hero that records what the
// catalogues change on it, and saved bytes.

#include "game_logic/LogicTestHelpers.h"
#include "TestFiles.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/BaseGame.h"
#include "game/core/BaseGameSession.h"
#include "game/logic/CustomAction.h"
#include "orvel/Exception.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/hero/HeroView.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/Scene.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace catalogue_test {

using namespace orvel::kiln_game;

// Property files registered as managers under their ids while the object lives.
class PropertyFiles
{
public:
    explicit PropertyFiles(const std::map<std::string, std::string>& files)
    {
        auto selecter =
            boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(new orvel::kiln::PropertyManagerSelecter);
        orvel::kiln::PropertyManagerSelecter::set_instance(selecter);
        for (const auto& [id, xml] : files) {
            const std::string file = std::filesystem::absolute("catalogue_props_" + id + ".xml").string();
            test_files::write_file(file, xml);
            selecter->register_property_manager(id, file);
        }
        selecter->close_files();
    }
    ~PropertyFiles() { orvel::kiln::PropertyManagerSelecter::set_instance({}); }
    PropertyFiles(const PropertyFiles&) = delete;
    PropertyFiles& operator=(const PropertyFiles&) = delete;
};

// The hero as the catalogues see it: every change in order. What the tasks
// read of it stays at nothing.
class RecordingHero : public sun_vale::HeroSceneObject
{
public:
    float money() const override { return 0.0f; }
    float skill(const std::string& /*skill*/) const override { return 0.0f; }
    std::string job_name() const override { return {}; }
    std::string vehicle_group() const override { return {}; }
    std::string vehicle_name() const override { return {}; }
    float discounted_price(float price, const std::string& /*building*/) const override { return price; }
    void change_param(const std::string& name, float delta, float max_delta) override
    {
        changes.emplace_back(name, delta, max_delta);
    }
    std::string faculty() const override { return faculty_name; }
    std::vector<std::string> skill_names() const override { return skills; }
    std::string character_image_name() const override { return image_name; }

    std::vector<std::tuple<std::string, float, float>> changes;
    std::string faculty_name;
    std::vector<std::string> skills;
    std::string image_name;
};

// The town "town" of a property file, in a running game.
class Town
{
public:
    explicit Town(const std::string& xml, const std::map<std::string, std::string>& more = {})
        : folder("sun_vale_catalogues"), files(with_town(xml, more))
    {
        session = boost::make_shared<logic::BaseGameSession>();
        game = boost::make_shared<logic::BaseGame>();
        session->start_game(game, false);
        scene = boost::make_shared<sun_vale::Scene>("town");
        game->add_object(scene);
    }
    ~Town()
    {
        while (!game->scenes().empty())
            game->remove_object(game->scenes().front().get());
        session->stop_game();
    }
    Town(const Town&) = delete;
    Town& operator=(const Town&) = delete;

    template <class T> boost::shared_ptr<T> add()
    {
        auto object = boost::make_shared<T>();
        scene->add_object(object);
        return object;
    }
    boost::shared_ptr<RecordingHero> add_hero() { return add<RecordingHero>(); }

    // Writes the property as the developer window would.
    static void edit(const std::string& path, const std::string& key, const std::string& text,
                     const std::string& manager = "town")
    {
        orvel::kiln::KilnPropertyHolder holder(path, manager);
        holder.write(key, text);
    }
    void send(const NamedProperties& record)
    {
        session->dispatcher().dispatch(sun_vale::CustomAction(record));
    }

    logic_test::WorkingFolder folder;
    PropertyFiles files;
    boost::shared_ptr<logic::BaseGameSession> session;
    boost::shared_ptr<logic::BaseGame> game;
    boost::shared_ptr<sun_vale::Scene> scene;

private:
    static std::map<std::string, std::string> with_town(const std::string& xml,
                                                        std::map<std::string, std::string> more)
    {
        more["town"] = xml;
        return more;
    }
};

inline NamedProperties action(const std::string& name, const std::map<std::string, std::string>& values)
{
    NamedProperties record(name);
    for (const auto& [key, value] : values)
        record.set_value(key, value);
    return record;
}

// Reads the bytes into the object and tells the exception text, or "".
template <class T> std::string load_into(T& object, const std::string& bytes)
{
    logic_test::LoadStream load(bytes);
    try {
        object.read(load.in);
    } catch (const orvel::io::IOVersionException& e) {
        return e.what();
    }
    return {};
}

inline std::string newer_text(int version, int max)
{
    return "Attempt to load a newer version (" + std::to_string(version) +
           ") of io-block IO. The maximum supported loadable version: " + std::to_string(max);
}

// A block of the given version with nothing after the scene object's block.
inline std::string header_only(int version)
{
    return logic_test::saved([&](orvel::io::OStream& out) {
        out.write_raw32(std::int32_t(version));
        out.write_raw32(std::int32_t{0});
    });
}

} // namespace catalogue_test
