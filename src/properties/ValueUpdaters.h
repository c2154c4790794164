#pragma once
// Value updaters: the listeners a holder calls with a property's new text.
// Texts, bools (true only for "true"), ints, unsigned ints and floats always
// deliver: the leading number counts ("12abc" is 12, "2.5;3" is 2.5, read in
// the C locale), a text that is no number gives 0 and a number beyond the
// type's range its nearest end (a negative one 0 for unsigned ints). The two-number types
// and colours read the text as a list of integers (orvel::parse_int_list) and deliver the
// value when the count fits the type; otherwise nothing happens. PropertyValueUpdater hands the value
// to a setter; ValueUpdater stores it into a variable (which must outlive the
// updater) and then calls an optional notification. Colour channels are the
// low 8 bits of their numbers; the setter form takes 3 or more numbers, the
// variable form exactly 3 or 4. Main thread only.

#include <boost/function.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

#include "kiln/graphics/Color.h"
#include "orvel/Math2D.h"
#include "orvel/ValueText.h"
#include "properties/PropertyValueUpdaterBase.h"

namespace orvel::properties {

// The value the numbers give for the type, or false when the count does not
// fit. setter_form: the colour rule of the setter form.
bool convert_numbers(const std::vector<int>& numbers, orvel::math::Point2<int>& value, bool setter_form);
bool convert_numbers(const std::vector<int>& numbers, orvel::math::Vector2<int>& value, bool setter_form);
bool convert_numbers(const std::vector<int>& numbers, orvel::math::Dimensions2<int>& value, bool setter_form);
bool convert_numbers(const std::vector<int>& numbers, Kiln::Color& value, bool setter_form);

// The value of a property text for the type; false when it does not fit.
bool convert_text(const std::string& text, std::string& value, bool setter_form);
bool convert_text(const std::string& text, bool& value, bool setter_form);
bool convert_text(const std::string& text, int& value, bool setter_form);
bool convert_text(const std::string& text, unsigned int& value, bool setter_form);
bool convert_text(const std::string& text, float& value, bool setter_form);

template <class T> bool convert_text(const std::string& text, T& value, bool setter_form)
{
    std::vector<int> numbers;
    parse_int_list(numbers, text.c_str());
    return convert_numbers(numbers, value, setter_form);
}

template <class T> class PropertyValueUpdater : public PropertyValueUpdaterBase
{
public:
    using Setter = boost::function<void(const T&)>;
    explicit PropertyValueUpdater(const Setter& setter) : setter_(setter) {}

    // An empty setter throws boost::bad_function_call when the text fits.
    void update(std::string& text) override
    {
        T value{};
        if (convert_text(text, value, true))
            setter_(value);
    }

private:
    Setter setter_;
};

// The text form: the setter hears each text unchanged (a copy made for the
// call). An empty setter throws boost::bad_function_call on every update.
template <> class PropertyValueUpdater<const std::string&> : public PropertyValueUpdaterBase
{
public:
    using Setter = boost::function<void(const std::string&)>;
    explicit PropertyValueUpdater(const Setter& setter) : setter_(setter) {}

    void update(std::string& text) override { setter_(text); }

private:
    Setter setter_;
};

template <class T> class ValueUpdater : public PropertyValueUpdaterBase
{
public:
    using Notify = boost::function<void()>;
    ValueUpdater(T* variable, const Notify& notify) : variable_(variable), notify_(notify) {}

    void update(std::string& text) override
    {
        T value{};
        if (!convert_text(text, value, false))
            return;
        *variable_ = value;
        if (notify_)
            notify_();
    }

private:
    T* variable_;
    Notify notify_;
};

template <class T>
boost::shared_ptr<PropertyValueUpdaterBase>
make_property_value_updater(const boost::function<void(const T&)>& setter)
{
    return boost::make_shared<PropertyValueUpdater<T>>(setter);
}

template <class T>
boost::shared_ptr<PropertyValueUpdaterBase> make_value_updater(T* variable,
                                                               const boost::function<void()>& notify = {})
{
    return boost::make_shared<ValueUpdater<T>>(variable, notify);
}

} // namespace orvel::properties
