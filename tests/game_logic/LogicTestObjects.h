/*
 * Provides a scene object and a scene that note each hook call in one common journal, so a test
 * can check the order of calls across several objects. Objects write their name and the hook, the
 * scene writes its hook and the object concerned. An object can also run a callback on start or
 * update, which lets a test act in the middle of those calls.
 */
#pragma once
// Scene objects for the logic tests: each records its hooks into a shared
// journal ("<name>.<hook>"), and can run a callback from its update or start.

#include "game/core/BaseScene.h"
#include "game/core/BaseSceneObject.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"

#include <boost/function.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace logic_test {

using Journal = std::vector<std::string>;

// Inline with a local static, so all source files including this header share one journal. Nothing
// here empties it; entries stay until a caller clears them.
inline Journal& journal()
{
    static Journal events;
    return events;
}

class RecordingObject : public orvel::kiln_game::logic::BaseSceneObject
{
public:
    RecordingObject() = default;
    explicit RecordingObject(const std::string& name, int value = 0) : name(name), value(value) {}

    void write(orvel::io::OStream& stream) const override
    {
        stream.write_raw32(std::int32_t{0});
        stream.write_string(name);
        stream.write_raw32(std::int32_t(value));
    }
    // Must read in the order write uses. The callbacks are not stored, so a loaded object has none
    // until they are set again.
    void read(orvel::io::IStream& stream) override
    {
        std::int32_t version = 0;
        stream.read_raw32(version);
        stream.read_string(name);
        stream.read_raw32(value);
    }

    // The note comes before the callback, so whatever the callback causes appears after this
    // entry.
    void on_start() override { note("start"); if (on_start_do) on_start_do(); }
    void on_update(float) override { note("update"); if (on_update_do) on_update_do(); }
    void on_added() override { note("added"); }
    void on_removed() override { note("removed"); }
    void activate() override { note("activate"); }
    void deactivate() override { note("deactivate"); }

    void note(const std::string& hook) { journal().push_back(name + "." + hook); }

    std::string name;
    std::int32_t value = 0;
    boost::function<void()> on_update_do;
    boost::function<void()> on_start_do;
};

// A scene that also journals its own hooks ("scene.<hook>:<object>").
class RecordingScene : public orvel::kiln_game::logic::BaseScene
{
public:
    RecordingScene() = default;
    explicit RecordingScene(const std::string& name) : BaseScene(name) {}

    // Noted before the base class handles the event, so entries caused by that handling follow it.
    void on_object_added(const Entry& e) override { note("object_added", e); BaseScene::on_object_added(e); }
    void on_object_removed(const Entry& e) override { note("object_removed", e); BaseScene::on_object_removed(e); }
    void on_object_activated(const Entry& e) override
    {
        note("object_activated", e);
        BaseScene::on_object_activated(e);
    }
    void on_object_deactivated(const Entry& e) override
    {
        note("object_deactivated", e);
        BaseScene::on_object_deactivated(e);
    }

private:
    static void note(const std::string& hook, const Entry& e)
    {
        // An object of another type, or a null entry, is journalled as "?".
        auto* recording = dynamic_cast<RecordingObject*>(e.get());
        journal().push_back("scene." + hook + ":" + (recording ? recording->name : std::string("?")));
    }
};

inline boost::shared_ptr<RecordingObject> make(const std::string& name, int value = 0)
{
    return boost::make_shared<RecordingObject>(name, value);
}

} // namespace logic_test
