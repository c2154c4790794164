// orvel_a3d: writes animation files from the built-in descriptions.
//   orvel_a3d quad <texture> <out.a3d>       a textured quad
//   orvel_a3d morph <texture> <out.a3d>      a quad morphing between two targets
//   orvel_a3d snd <out.snd> <name> <start>   a one-entry sound list
//   orvel_a3d grid <out_anim.dat> <w> <h> <cols> <rows>   a frame table of a grid
//   orvel_a3d frames <out.a3d> <w> <h> <base texture> <frame seconds> <x> <y> <fw> <fh> <frame>...
//                    [-- <texture> <x> <y> <w> <h>...]
//       a still picture of w x h pixels (its top-left at the animation's
//       position) with a looping sequence of two or more frames drawn over
//       the rectangle (x, y, fw, fh) of it; after "--", still pictures
//       drawn over both as `layers` draws them (the outro's "@hero" face)
//   orvel_a3d once <out.a3d> <frame seconds> <x> <y> <w> <h> <frame>... [-- <texture> <x> <y> <w> <h>...]
//       one frame or more over the rectangle, played a single time: the
//       animation lasts frames x seconds, then holds its last frame and
//       counts as finished (a duel's hit, which the duel waits for)
//   orvel_a3d layers <out.a3d> <texture> <x> <y> <w> <h> [<texture> <x> <y> <w> <h>]...
//       still pictures over the rectangles, drawn in the order given; a
//       texture named "@..." is one the game sets in place at run time
//   orvel_a3d objects <out.a3d> <name> <texture> <x> <y> <w> <h> [<name> <texture> <x> <y> <w> <h>]...
//       the same pictures under names of their own, which the game finds
//       the objects by (a room's items to find or gather); the texture "-"
//       makes an invisible point object placed at (x, y) on the screen
//       (w and h unused), which the game reads a position from, and a
//       texture written "~<texture>" an object hidden until the game shows it;
//       the texture "^" makes such a point that a picture drawn through its
//       transformation stands upright on (the screen's y turned over, as
//       the drawing turns it back), at (x, -y)
#include "A3dWriter.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Appends the still pictures of (<texture> <x> <y> <w> <h>) groups to the
// scene, named layer_1, layer_2, ... after those already there; false when
// the groups are incomplete or a size is not positive.
bool add_layers(a3dwriter::Scene& scene, const std::vector<std::string>& args)
{
    if (args.empty() || args.size() % 5 != 0)
        return false;
    for (std::size_t i = 0; i < args.size(); i += 5) {
        const float x = std::strtof(args[i + 1].c_str(), nullptr), y = std::strtof(args[i + 2].c_str(), nullptr);
        const float w = std::strtof(args[i + 3].c_str(), nullptr), h = std::strtof(args[i + 4].c_str(), nullptr);
        if (!(w > 0 && h > 0))
            return false;
        scene.objects.push_back(a3dwriter::screen_quad("layer_" + std::to_string(scene.objects.size() + 1),
                                                       args[i], x, y, w, h));
    }
    return true;
}

// Splits the arguments from `first` at a "--": the frames before it, the
// layer groups after it (empty without one).
void split_at_layers(int argc, char** argv, int first, std::vector<std::string>& frames,
                     std::vector<std::string>& layers, bool& has_layers)
{
    has_layers = false;
    for (int i = first; i < argc; ++i) {
        if (!has_layers && std::string(argv[i]) == "--")
            has_layers = true;
        else
            (has_layers ? layers : frames).push_back(argv[i]);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: orvel_a3d quad|morph <texture> <out.a3d> | snd <out.snd> <name> <start> | "
                     "grid <out_anim.dat> <w> <h> <cols> <rows> | "
                     "frames <out.a3d> <w> <h> <base texture> <frame seconds> <x> <y> <fw> <fh> <frame>... "
                     "[-- (<texture> <x> <y> <w> <h>)...] | "
                     "once <out.a3d> <frame seconds> <x> <y> <w> <h> <frame>... [-- (<texture> <x> <y> <w> <h>)...] | "
                     "layers <out.a3d> (<texture> <x> <y> <w> <h>)... | "
                     "objects <out.a3d> (<name> <texture> <x> <y> <w> <h>)...\n");
        return 2;
    }
    const std::string what = argv[1];
    std::ostringstream out;
    std::string path;
    if ((what == "quad" || what == "morph") && argc == 4) {
        a3dwriter::Scene scene;
        scene.objects.push_back(what == "quad" ? a3dwriter::textured_quad("quad", argv[2], 64)
                                               : a3dwriter::two_target_morph(scene, "morph", argv[2], 64));
        a3dwriter::write_a3d(out, scene);
        path = argv[3];
    } else if (what == "snd" && argc == 5) {
        a3dwriter::SoundEntry e;
        e.name = argv[3];
        e.start = static_cast<float>(std::atof(argv[4]));
        a3dwriter::write_snd(out, {e}, 3, false);
        path = argv[2];
    } else if (what == "grid" && argc == 7) {
        const int w = std::atoi(argv[3]), h = std::atoi(argv[4]), cols = std::atoi(argv[5]),
                  rows = std::atoi(argv[6]);
        if (cols <= 0 || rows <= 0) {
            std::fprintf(stderr, "orvel_a3d: bad grid\n");
            return 2;
        }
        a3dwriter::write_anim_dat(out, a3dwriter::grid_frames(w, h, cols, rows), w / cols, h / rows);
        path = argv[2];
    } else if (what == "frames" && argc >= 12) {
        const float w = std::strtof(argv[3], nullptr), h = std::strtof(argv[4], nullptr);
        const float frame_time = std::strtof(argv[6], nullptr);
        const float x = std::strtof(argv[7], nullptr), y = std::strtof(argv[8], nullptr);
        const float fw = std::strtof(argv[9], nullptr), fh = std::strtof(argv[10], nullptr);
        std::vector<std::string> frames, layers;
        bool has_layers = false;
        split_at_layers(argc, argv, 11, frames, layers, has_layers);
        if (!(w > 0 && h > 0 && fw > 0 && fh > 0 && frame_time > 0) || frames.size() < 2) {
            std::fprintf(stderr, "orvel_a3d: frames needs positive sizes and time and two frames or more\n");
            return 2;
        }
        a3dwriter::Scene scene;
        scene.objects.push_back(a3dwriter::screen_quad("picture", argv[5], 0, 0, w, h));
        scene.objects.push_back(a3dwriter::frame_sequence_quad("frames", frames, frame_time, x, y, fw, fh));
        if (has_layers && !add_layers(scene, layers)) {
            std::fprintf(stderr, "orvel_a3d: the layers after -- need a texture and positive sizes each\n");
            return 2;
        }
        a3dwriter::write_a3d(out, scene);
        path = argv[2];
    } else if (what == "once" && argc >= 9) {
        const float frame_time = std::strtof(argv[3], nullptr);
        const float x = std::strtof(argv[4], nullptr), y = std::strtof(argv[5], nullptr);
        const float w = std::strtof(argv[6], nullptr), h = std::strtof(argv[7], nullptr);
        std::vector<std::string> frames, layers;
        bool has_layers = false;
        split_at_layers(argc, argv, 8, frames, layers, has_layers);
        if (!(w > 0 && h > 0 && frame_time > 0) || frames.empty()) {
            std::fprintf(stderr, "orvel_a3d: once needs positive sizes and time and a frame or more\n");
            return 2;
        }
        a3dwriter::Scene scene;
        scene.objects.push_back(a3dwriter::frame_sequence_quad("frames", frames, frame_time, x, y, w, h, true));
        if (has_layers && !add_layers(scene, layers)) {
            std::fprintf(stderr, "orvel_a3d: the layers after -- need a texture and positive sizes each\n");
            return 2;
        }
        // A still layer that repeated would make the whole animation count
        // as repeating.
        for (a3dwriter::Object& o : scene.objects)
            o.placement.repeat_mode = 0;
        a3dwriter::write_a3d(out, scene);
        path = argv[2];
    } else if (what == "layers" && argc >= 8) {
        a3dwriter::Scene scene;
        if (!add_layers(scene, std::vector<std::string>(argv + 3, argv + argc))) {
            std::fprintf(stderr, "orvel_a3d: layers need a texture and positive sizes each\n");
            return 2;
        }
        a3dwriter::write_a3d(out, scene);
        path = argv[2];
    } else if (what == "objects" && argc >= 9 && (argc - 3) % 6 == 0) {
        a3dwriter::Scene scene;
        for (int i = 3; i < argc; i += 6) {
            const std::string name = argv[i];
            std::string texture = argv[i + 1];
            const bool hidden = texture.size() > 1 && texture[0] == '~';
            if (hidden)
                texture.erase(0, 1);
            const float x = std::strtof(argv[i + 2], nullptr), y = std::strtof(argv[i + 3], nullptr);
            const float w = std::strtof(argv[i + 4], nullptr), h = std::strtof(argv[i + 5], nullptr);
            if (texture == "-" || texture == "^") {
                // A point: its placement carries the screen position as the
                // game reads it (no turn of y), and it is never drawn.
                a3dwriter::Object point = a3dwriter::screen_quad(name, "", 0, 0, 1, 1);
                point.placement.position = {x, y, 0};
                if (texture == "^")
                    point.placement.scale = {1, -1, 1};
                point.visibility = 0;
                scene.objects.push_back(point);
                continue;
            }
            if (!(w > 0 && h > 0)) {
                std::fprintf(stderr, "orvel_a3d: objects need positive sizes\n");
                return 2;
            }
            a3dwriter::Object picture = a3dwriter::screen_quad(name, texture, x, y, w, h);
            if (hidden)
                picture.visibility = 0;
            scene.objects.push_back(picture);
        }
        a3dwriter::write_a3d(out, scene);
        path = argv[2];
    } else {
        std::fprintf(stderr, "orvel_a3d: unknown or incomplete command\n");
        return 2;
    }
    if (!a3dwriter::write_file(path, out.str())) {
        std::fprintf(stderr, "orvel_a3d: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
