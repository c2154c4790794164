#pragma once
// orvel::kiln::SharedDesign: the design reads of objects made many at a time
// over one node (every button of a grid reads the same paths). An object's
// reads are listed once per kind of object (DesignFields): a lone object
// reads them through holders of its own, each value applied to it as it is
// heard. Shared, the first object of a (kind, path, managers) reads them
// through the design's holders, whose listeners keep every value heard and
// hand each later change to all the objects of the design; the objects made
// after it take the values heard, in the order of the list, instead of
// reading. A design is taken again only while no manager gained or lost a
// node and its nodes (and the other standing manager's node of its path)
// gained or lost no property since it read, and its holders still stand;
// otherwise the next object reads anew. Objects
// read alone while the property window records the types read, and when
// sharing is turned off. Main thread only.

#include <boost/enable_shared_from_this.hpp>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"

namespace orvel::kiln {

// On by default; off makes every object read alone (the general path).
void set_shared_designs_enabled(bool enabled);
// The switch, and no property view holder recording the types read.
bool shared_designs_enabled();

class SharedDesignBase;

// While one lives, every design kept now stays when its last object goes,
// until the hold ends: a panel that makes its objects anew holds, so that
// the new objects take the designs the old ones read.
class SharedDesignHold
{
public:
    SharedDesignHold();
    ~SharedDesignHold();
    SharedDesignHold(const SharedDesignHold&) = delete;
    SharedDesignHold& operator=(const SharedDesignHold&) = delete;

private:
    std::vector<boost::shared_ptr<SharedDesignBase>> held_;
};

template <class Object> class DesignFields
{
public:
    // Applies a value heard to an object; `arg` tells apart the fields that
    // share a setter (a button's states).
    template <class T> using Apply = void (*)(Object&, int arg, const T&);

    // A value the object keeps, as heard from its field.
    class Slot
    {
    public:
        virtual ~Slot() = default;
        virtual void apply(Object& object) const = 0;
        bool heard = false;
    };

    class Field
    {
    public:
        Field(std::size_t holder, std::string key) : holder(holder), key(std::move(key)) {}
        virtual ~Field() = default;
        // Reads through the holder, applying each value heard to the object.
        virtual void read(KilnPropertyHolder& holder, Object& object) const = 0;
        // Reads through the holder, keeping each value heard in the slot and
        // then calling `heard`.
        virtual void read(KilnPropertyHolder& holder, Slot& slot,
                          const boost::function<void()>& heard) const = 0;
        virtual std::unique_ptr<Slot> make_slot() const = 0;

        std::size_t holder;
        std::string key;
    };

    // A field read with a text default (KilnPropertyHolder::value(key, text)).
    template <class T>
    DesignFields& add(std::size_t holder, std::string key, std::string default_text, Apply<T> apply,
                      int arg = 0)
    {
        fields_.push_back(std::make_unique<TypedField<T, std::string>>(holder, std::move(key),
                                                                       std::move(default_text), apply, arg));
        return *this;
    }
    // A field read with a typed default (KilnPropertyHolder::value<D>).
    template <class T, class D>
    DesignFields& add_typed(std::size_t holder, std::string key, D default_value, Apply<T> apply, int arg = 0)
    {
        fields_.push_back(
            std::make_unique<TypedField<T, D>>(holder, std::move(key), std::move(default_value), apply, arg));
        return *this;
    }

    std::size_t size() const { return fields_.size(); }
    const Field& field(std::size_t i) const { return *fields_[i]; }

    // The lone read of fields [begin, end) through the object's own holders.
    void read(const std::vector<KilnPropertyHolder*>& holders, Object& object, std::size_t begin,
              std::size_t end) const
    {
        for (std::size_t i = begin; i < end && i < fields_.size(); ++i)
            fields_[i]->read(*holders[fields_[i]->holder], object);
    }

private:
    template <class T>
    using UpdaterOf = std::conditional_t<std::is_same_v<T, std::string>,
                                         properties::PropertyValueUpdater<const std::string&>,
                                         properties::PropertyValueUpdater<T>>;

    template <class T> class TypedSlot : public Slot
    {
    public:
        TypedSlot(Apply<T> apply, int arg) : apply_(apply), arg_(arg) {}
        void apply(Object& object) const override { apply_(object, arg_, value); }
        T value{};

    private:
        Apply<T> apply_;
        int arg_;
    };

    // Converts as the lone read's updater does. A text that does not convert
    // leaves the objects as they are, as theirs would, but a read now would
    // apply nothing: the slot is no longer heard until one converts.
    template <class T> class SlotUpdater : public properties::PropertyValueUpdaterBase
    {
    public:
        SlotUpdater(TypedSlot<T>& slot, const boost::function<void()>& heard) : slot_(slot), heard_(heard) {}
        void update(std::string& text) override
        {
            T value{};
            if (!properties::convert_text(text, value, true)) {
                slot_.heard = false;
                return;
            }
            slot_.value = value;
            slot_.heard = true;
            heard_();
        }

    private:
        TypedSlot<T>& slot_;
        boost::function<void()> heard_;
    };

    template <class T, class D> class TypedField : public Field
    {
    public:
        TypedField(std::size_t holder, std::string key, D default_value, Apply<T> apply, int arg)
            : Field(holder, std::move(key)), default_(std::move(default_value)), apply_(apply), arg_(arg)
        {
        }
        void read(KilnPropertyHolder& holder, Object& object) const override
        {
            const Apply<T> apply = apply_;
            const int arg = arg_;
            Object* const target = &object;
            read_with(holder, [target, apply, arg](const T& value) { apply(*target, arg, value); });
        }
        void read(KilnPropertyHolder& holder, Slot& slot, const boost::function<void()>& heard) const override
        {
            const boost::shared_ptr<properties::PropertyValueUpdaterBase> updater(
                new SlotUpdater<T>(static_cast<TypedSlot<T>&>(slot), heard));
            holder.value(this->key, default_, updater);
        }
        std::unique_ptr<Slot> make_slot() const override
        {
            return std::make_unique<TypedSlot<T>>(apply_, arg_);
        }

    private:
        template <class Setter> void read_with(KilnPropertyHolder& holder, Setter setter) const
        {
            const boost::shared_ptr<properties::PropertyValueUpdaterBase> updater(
                new UpdaterOf<T>(typename UpdaterOf<T>::Setter(setter)));
            holder.value(this->key, default_, updater);
        }

        D default_;
        Apply<T> apply_;
        int arg_;
    };

    std::vector<std::unique_ptr<Field>> fields_;
};

// The cache of designs by kind, path and managers; the typed part is below.
class SharedDesignBase
{
public:
    virtual ~SharedDesignBase();
    SharedDesignBase(const SharedDesignBase&) = delete;
    SharedDesignBase& operator=(const SharedDesignBase&) = delete;

    KilnPropertyHolder& holder(std::size_t i) { return *holders_[i]; }
    // Nothing changed shape since the read and every holder still stands.
    bool fresh() const;

protected:
    using Ids = std::initializer_list<const char*>;
    SharedDesignBase(const void* kind, const std::string& path, Ids manager_ids);
    // The design kept for the kind, path and managers, when fresh.
    static boost::shared_ptr<SharedDesignBase> find(const void* kind, const std::string& path,
                                                    Ids manager_ids);
    // Keeps the design for later objects (in place of a stale one).
    static void keep(const boost::shared_ptr<SharedDesignBase>& design);
    // Called once the read is done.
    void mark_read();
    // Ends the holders' listening first, while what they fill still stands.
    void drop_holders() { holders_.clear(); }

private:
    const void* kind_;
    std::string path_;
    std::vector<std::string> manager_ids_;
    std::vector<properties::PropertyManager*> managers_;
    std::vector<std::unique_ptr<KilnPropertyHolder>> holders_;
    // Each holder's node shape, and the node of the path in the other
    // standing manager (a read moves a name found there) with its shape.
    std::vector<unsigned long long> node_shapes_;
    std::vector<boost::weak_ptr<properties::Properties>> others_;
    std::vector<unsigned long long> other_shapes_;
    mutable unsigned long long nodes_ = 0;
    // A node that inherits resolves names in its parents too: any change of
    // shape anywhere makes the design stale.
    bool any_shape_ = false;
    unsigned long long shape_ = 0;
    bool kept_ = false;
};

template <class Object> class SharedDesign : public SharedDesignBase
{
public:
    // The fresh design of the fields over the path, read now when there is
    // none. The fields' address names the kind: one list per kind of object.
    static boost::shared_ptr<SharedDesign> of(const DesignFields<Object>& fields, const std::string& path,
                                              Ids manager_ids)
    {
        if (auto found = find(&fields, path, manager_ids))
            return boost::static_pointer_cast<SharedDesign>(found);
        boost::shared_ptr<SharedDesign> made(new SharedDesign(fields, path, manager_ids));
        made->read();
        keep(made);
        return made;
    }

    // Applies the values heard of fields [begin, end) to the object, in order.
    void apply(Object& object, std::size_t begin, std::size_t end) const
    {
        for (std::size_t i = begin; i < end && i < slots_.size(); ++i)
            if (slots_[i]->heard)
                slots_[i]->apply(object);
    }
    ~SharedDesign() override { drop_holders(); }

    // The object hears every later change until it is forgotten.
    void listen(Object* object) { objects_.push_back(object); }
    void forget(Object* object)
    {
        auto found = std::find(objects_.begin(), objects_.end(), object);
        if (found != objects_.end())
            objects_.erase(found);
    }

private:
    SharedDesign(const DesignFields<Object>& fields, const std::string& path, Ids manager_ids)
        : SharedDesignBase(&fields, path, manager_ids), fields_(fields)
    {
        for (std::size_t i = 0; i < fields.size(); ++i)
            slots_.push_back(fields.field(i).make_slot());
    }

    void read()
    {
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            const auto& field = fields_.field(i);
            field.read(holder(field.holder), *slots_[i], [this, i] { changed(i); });
        }
        mark_read();
    }

    void changed(std::size_t i)
    {
        // An object may go, or another come, while one hears the change.
        const std::vector<Object*> objects = objects_;
        for (Object* object : objects)
            if (std::find(objects_.begin(), objects_.end(), object) != objects_.end())
                slots_[i]->apply(*object);
    }

    const DesignFields<Object>& fields_;
    std::vector<std::unique_ptr<typename DesignFields<Object>::Slot>> slots_;
    std::vector<Object*> objects_;
};

} // namespace orvel::kiln
