// orvel_a3d: writes animation files from the built-in descriptions.
//   orvel_a3d quad <texture> <out.a3d>       a textured quad
//   orvel_a3d morph <texture> <out.a3d>      a quad morphing between two targets
//   orvel_a3d snd <out.snd> <name> <start>   a one-entry sound list
//   orvel_a3d grid <out_anim.dat> <w> <h> <cols> <rows>   a frame table of a grid
#include "A3dWriter.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: orvel_a3d quad|morph <texture> <out.a3d> | snd <out.snd> <name> <start> | "
                     "grid <out_anim.dat> <w> <h> <cols> <rows>\n");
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
