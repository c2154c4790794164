#pragma once
// One activity shown on the home screen (buying a piece of furniture, or the
// visit of the home). A client fills the home screen, attaches itself to it
// and calls its close callback once its work is done; the home screen passes
// that on to whoever opened it. Main thread only.
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/function.hpp>

namespace orvel::kiln_game::ash_hollow {

class AHHomeScreenClient : public orvel::kiln::Control
{
public:
    ~AHHomeScreenClient() override = 0;

    // Set by the home screen; a client that ends with none set just ends.
    boost::function<void()> on_close;

protected:
    // Calls on_close when one is set.
    void close_client();
};

inline AHHomeScreenClient::~AHHomeScreenClient() = default;

inline void AHHomeScreenClient::close_client()
{
    if (on_close)
        on_close();
}

} // namespace orvel::kiln_game::ash_hollow
