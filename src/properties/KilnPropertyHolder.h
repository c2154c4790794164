#pragma once
// orvel::kiln::KilnPropertyHolder: the property holder of the interface
// layer. It finds its manager by id ("common_property_manager_id",
// "lang_property_manager_id" or another registered one), moves a property
// that still sits in the other standing manager into its own before reading
// it, and reads and writes the engine's two-number types and colours as
// texts of numbers joined by "; " (read back with any one separator
// character). An unknown id gives a holder that is not attached: every read
// answers its default and creates nothing. Main thread only.

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <string>
#include <type_traits>

#include "kiln/graphics/Color.h"
#include "orvel/Math2D.h"
#include "properties/PropertyHolder.h"

namespace orvel::kiln {

// The manager registered under the id, or null (also when no selecter exists).
properties::PropertyManager* find_property_manager(const std::string& id);

class KilnPropertyHolder : public properties::PropertyHolder
{
public:
    KilnPropertyHolder(const std::string& path, const std::string& manager_id);
    KilnPropertyHolder(const std::string& path, bool common);
    // A literal id must not pick the bool form.
    KilnPropertyHolder(const std::string& path, const char* manager_id)
        : KilnPropertyHolder(path, std::string(manager_id))
    {
    }
    // A holder over a node reached from another holder.
    KilnPropertyHolder(KilnPropertyHolder* parent, const boost::shared_ptr<properties::Properties>& node,
                       const std::string& manager_id);
    ~KilnPropertyHolder() override;

    // The manager id (sub-holders pass it on); the node path is
    // properties::PropertyHolder::name().
    std::string name() const { return manager_id_; }
    const std::string& manager_id() const { return manager_id_; }
    bool attached() const { return properties() != nullptr; }
    // Whether a read first moves the key over from the other standing
    // manager (a holder of the common or the language manager).
    bool reads_other_manager() const { return standing_ != 0; }

    // Moves the key from the other standing manager first, then reads.
    std::string value(const std::string& key, const std::string& default_value,
                      const Updater& updater = Updater()) override;

    // Typed reads: the default's text is the property's default; the
    // updater hears the text now and on every change.
    template <class T> T value(const std::string& key, const T& default_value, const Updater& updater = Updater());

    // The holder of the node whose path the property names (made when
    // missing), with the same manager; empty when there is none.
    boost::shared_ptr<KilnPropertyHolder> linked_holder(const std::string& key, const std::string& default_value);

    // Makes the holder inherit what it lacks from a new holder of (path, id).
    static void inherit_from(properties::PropertyHolder& holder, const std::string& path,
                             const std::string& manager_id);

    // Formats and sets the property's text (its updaters hear it); nothing
    // when not attached.
    void write(const std::string& key, const std::string& text);

protected:
    // For holders given a manager directly (the manager id stays empty).
    KilnPropertyHolder(properties::PropertyManager* manager, const std::string& path);

private:
    // Moves the key from the other standing manager into this holder's one.
    void take_from_other_manager(const std::string& key);

    std::string manager_id_;
    // The standing manager the holder reads: 1 common, 2 language, 0 other.
    int standing_ = 0;
    // The other standing manager's node of this path (empty for none) as
    // found when the process's node count stood at other_at_: while it
    // still stands, no other node can have come to the path there.
    properties::PropertyManager* other_source_ = nullptr;
    unsigned long long other_at_ = 0;
    boost::weak_ptr<properties::Properties> other_node_;
};

// Text forms of the typed values.
std::string to_property_text(const orvel::math::Point2<int>& value);
std::string to_property_text(const orvel::math::Dimensions2<int>& value);
std::string to_property_text(const orvel::math::Vector2<int>& value);
std::string to_property_text(const orvel::math::Vector2<float>& value);
std::string to_property_text(const Kiln::Color& value);
// Parsing: false (value untouched) when the text does not hold enough numbers.
bool from_property_text(const std::string& text, orvel::math::Point2<int>& value);
bool from_property_text(const std::string& text, orvel::math::Dimensions2<int>& value);
bool from_property_text(const std::string& text, orvel::math::Vector2<int>& value);
bool from_property_text(const std::string& text, orvel::math::Vector2<float>& value);
bool from_property_text(const std::string& text, Kiln::Color& value);

// The type name the property window is told for each typed read; null for
// none.
const char* property_view_type(const orvel::math::Point2<int>*);
const char* property_view_type(const orvel::math::Dimensions2<int>*);
const char* property_view_type(const orvel::math::Vector2<int>*);
const char* property_view_type(const orvel::math::Vector2<float>*);
const char* property_view_type(const Kiln::Color*);

// The process-wide switch of the text controls' holders: off until the
// application has loaded its resource manifest.
void set_property_holders_enabled(bool enabled);
bool property_holders_enabled();

template <class T> T KilnPropertyHolder::value(const std::string& key, const T& default_value, const Updater& updater)
{
    if (!attached())
        return default_value;
    const std::string text = value(key, to_property_text(default_value), updater);
    if (const char* type = property_view_type(static_cast<const T*>(nullptr)))
        record_view(key, type);
    T result = default_value;
    if (!from_property_text(text, result)) {
        // Texts that do not parse: (0, 0) for float vectors, the default
        // colour for colours, the caller's default for integer pairs.
        if constexpr (std::is_same_v<T, orvel::math::Vector2<float>>)
            result = T(0.0f, 0.0f);
        else if constexpr (std::is_same_v<T, Kiln::Color>)
            result = Kiln::Color();
        else
            result = default_value;
    }
    return result;
}

} // namespace orvel::kiln
