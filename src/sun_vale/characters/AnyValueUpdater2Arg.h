#pragma once
// A property listener that carries two bound values: at every delivered
// property text it calls its function with copies of both and the text, and
// does nothing while the function is empty. The two-argument member of the
// family of AnyValueUpdater1Arg: one member function serves many properties
// told apart by the bound values (a character's key and part).
#include "properties/PropertyValueUpdaterBase.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln_game::sun_vale {

template <class A, class B> class AnyValueUpdater2Arg : public orvel::properties::PropertyValueUpdaterBase
{
public:
    using Function = boost::function<void(A, B, std::string)>;

    AnyValueUpdater2Arg(const A& first, const B& second, const Function& function = Function())
        : function(function), first_(first), second_(second)
    {
    }

    void update(std::string& value) override
    {
        if (function)
            function(first_, second_, value);
    }

    Function function;

private:
    A first_;
    B second_;
};

} // namespace orvel::kiln_game::sun_vale
