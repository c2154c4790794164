#pragma once
// A first-layer session over a fresh profiles folder reached through a
// screen system, as the profiles window reaches it; real profile files and
// last-game summaries written the way the game writes them; summary pictures
// composed by test hooks as one-colour pictures (the head 20 x 20, the whole
// hero 30 x 60).
#include "game/core/User.h"
#include "game/gui/screens/GameScreenSystem.h"
#include "game/logic/GameSession.h"
#include "game/logic/SubjectImageData.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"

#include <boost/make_shared.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ah_menu_test {

constexpr std::uint32_t head_colour = 0xffd0a020u;
constexpr std::uint32_t hero_colour = 0xff8020c0u;

class SessionScreenSystem : public orvel::kiln_game::gui::GameScreenSystem
{
public:
    explicit SessionScreenSystem(boost::shared_ptr<orvel::kiln_game::sun_vale::GameSession> session)
        : GameScreenSystem(nullptr), made_(std::move(session))
    {
        start();
    }
    boost::shared_ptr<orvel::kiln_game::logic::BaseGameSession> create_game_session() override
    {
        return made_;
    }

private:
    boost::shared_ptr<orvel::kiln_game::sun_vale::GameSession> made_;
};

// Subject image data that holds nothing: the hooks compose plain pictures.
class PlainSubjectData : public orvel::kiln_game::sun_vale::SubjectImageData
{
public:
    void write(orvel::io::OStream& stream) const override { stream.write_raw32(std::int32_t{0}); }
};

inline boost::shared_ptr<Kiln::Image> plain_picture(int width, int height, std::uint32_t argb)
{
    auto image = boost::make_shared<Kiln::MemoryImage>();
    std::vector<std::uint32_t> bits(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), argb);
    image->SetBits(bits.data(), width, height, true);
    return image;
}

// Installs the plain hooks while it lives.
class PlainSubjectHooks
{
public:
    PlainSubjectHooks() : saved_(orvel::kiln_game::sun_vale::subject_image_hooks())
    {
        auto& hooks = orvel::kiln_game::sun_vale::subject_image_hooks();
        hooks.read = [](orvel::io::IStream& in) {
            std::int32_t zero = 0;
            in.read_raw32(zero);
            return boost::shared_ptr<orvel::kiln_game::sun_vale::SubjectImageData>(
                boost::make_shared<PlainSubjectData>());
        };
        hooks.write_empty = [](orvel::io::OStream& out) { PlainSubjectData().write(out); };
        hooks.compose = [](const orvel::kiln_game::sun_vale::SubjectImageData&, const std::string&,
                           const std::string& part,
                           const boost::shared_ptr<orvel::kiln_game::GameResources>&) {
            return part == "head" ? plain_picture(20, 20, head_colour) : plain_picture(30, 60, hero_colour);
        };
    }
    ~PlainSubjectHooks() { orvel::kiln_game::sun_vale::subject_image_hooks() = saved_; }
    PlainSubjectHooks(const PlainSubjectHooks&) = delete;
    PlainSubjectHooks& operator=(const PlainSubjectHooks&) = delete;

private:
    orvel::kiln_game::sun_vale::SubjectImageHooks saved_;
};

struct Summary
{
    std::wstring hero = L"Hero";
    std::string set = "girl";
    std::int32_t days = 12;
    std::string job;
    std::int32_t wage = 0;
};

// The bytes of a version-2 summary as the game writes it.
inline std::string summary_bytes(const Summary& summary)
{
    std::stringbuf buf;
    {
        orvel::io::OStream o(&buf);
        o.write_header();
        o.write_raw32(std::int32_t{2});
        o.write_bool(true);
        o.write_wstring(summary.hero);
        o.write_string("nature");
        o.write_raw32(summary.days);
        o.write_raw32(std::int32_t{1000});
        o.write_raw32(std::int32_t{0});
        o.write_string(summary.set);
        PlainSubjectData().write(o);
        o.write_raw32(std::int32_t{0});
        o.write_string(summary.job);
        o.write_raw32(summary.wage);
    }
    return buf.str();
}

inline void write_bytes(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A stored player (its "user.dat" written), with a summary unless `summary`
// is null.
inline boost::shared_ptr<orvel::kiln_game::logic::User>
add_player(orvel::kiln_game::sun_vale::GameSession& session, const std::wstring& name, const Summary* summary)
{
    auto user = session.users().add_user(name);
    session.users().save_user(user);
    if (summary)
        write_bytes(session.last_game_info_path(*user), summary_bytes(*summary));
    return user;
}

} // namespace ah_menu_test
