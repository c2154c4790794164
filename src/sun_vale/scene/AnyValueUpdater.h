#pragma once
// A property listener that carries one bound value: at every delivered
// property text it calls its function with the bound value first and the
// text second, and does nothing while the function is empty. Its owner sets
// the function after making it, so one member function can serve many
// properties told apart by the bound value.
#include "properties/PropertyValueUpdaterBase.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln_game::sun_vale {

template <class A> class AnyValueUpdater1Arg : public orvel::properties::PropertyValueUpdaterBase
{
public:
    using Function = boost::function<void(A, std::string)>;

    explicit AnyValueUpdater1Arg(const A& bound) : bound_(bound) {}

    void update(std::string& value) override
    {
        if (function)
            function(bound_, value);
    }

    const A& bound() const { return bound_; }

    Function function;

private:
    A bound_;
};

template <class A> boost::shared_ptr<AnyValueUpdater1Arg<A>> make_any_value_updater(const A& bound)
{
    return boost::shared_ptr<AnyValueUpdater1Arg<A>>(new AnyValueUpdater1Arg<A>(bound));
}

} // namespace orvel::kiln_game::sun_vale
