// Splitting ";" lists of property values, the call behind nearly every
// list-valued attribute, next to Boost's split with each piece trimmed.

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/algorithm/string/trim.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "orvel/ListText.h"

// The lists are built before any timing starts, and both splitters refill the same `pieces` vector
// from them. The figures are reported only after the results have been compared, so a disagreement
// exits with status 1 before this case reports anything.
void bench_split_list()
{
    // 100,000 lists of four names, spaced as the content writes them.
    const char* names[] = {"work_morale_k", "work_mana_k", "have_mark_1", "enough_money_2",
                           "random",        "sleep",       "eat_food",    "relax_at_home"};
    std::vector<std::string> texts;
    texts.reserve(100000);
    for (unsigned i = 0; i < 100000; ++i) {
        std::string text;
        for (unsigned n = 0; n < 4; ++n) {
            if (n)
                text += (i + n) % 3 ? "; " : ";";
            // The step of 3 shares no factor with 8, so the four names in a list always differ.
            // List 0 takes names 0, 3, 6 and 1 and reads "work_morale_k; enough_money_2;
            // eat_food;work_mana_k".
            text += names[(i * 7 + n * 3) % 8];
        }
        texts.push_back(text);
    }

    std::vector<std::string> pieces;
    size_t total_ours = 0;
    const double ours = bench::best_seconds([&] {
        // Reset inside the timed body, so that after repeated runs the total is that of one pass
        // and can be compared with the reference's.
        total_ours = 0;
        for (const std::string& text : texts) {
            orvel::split_list(pieces, text);
            total_ours += pieces.size();
        }
        bench::keep(total_ours);
    });
    size_t total_reference = 0;
    const double reference = bench::best_seconds([&] {
        total_reference = 0;
        for (const std::string& text : texts) {
            boost::algorithm::split(pieces, text, boost::algorithm::is_any_of(";"));
            for (std::string& piece : pieces)
                boost::algorithm::trim(piece);
            total_reference += pieces.size();
        }
        bench::keep(total_reference);
    });
    // Both read the same lists.
    std::vector<std::string> check;
    // Piece by piece, only every 997th list is compared, 101 in all; the totals cover the piece
    // counts of the rest.
    for (size_t i = 0; i < texts.size(); i += 997) {
        orvel::split_list(check, texts[i]);
        boost::algorithm::split(pieces, texts[i], boost::algorithm::is_any_of(";"));
        for (std::string& piece : pieces)
            boost::algorithm::trim(piece);
        if (check != pieces || total_ours != total_reference) {
            std::fprintf(stderr, "split_list and the reference differ on \"%s\"\n", texts[i].c_str());
            std::exit(1);
        }
    }
    bench::report("split_list_100k_texts", ours, reference);
}
