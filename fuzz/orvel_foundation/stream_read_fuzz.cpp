// Reads an arbitrary byte string as an object stream: the header, then values,
// containers, polymorphic objects, engine and boost shared references and
// shared values, in an order the input chooses. Any outcome but an
// orvel::Exception (a crash, a leak, a hang, a huge allocation) is a fault.

#include "orvel/Allocator.h"
#include "orvel/Exception.h"
#include "orvel/Factory.h"
#include "orvel/IStream.h"
#include "orvel/Object.h"
#include "orvel/RefPtr.h"
#include "orvel/SharedPtrIo.h"
#include "orvel/StreamContainers.h"
#include "win/type_names.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Leaf : orvel::io::Object
{
    std::int32_t value = 0;
    std::wstring name;
    void write(orvel::io::OStream&) const override {}
    void read(orvel::io::IStream& s) override
    {
        const int version = orvel::io::read_version(s, "IO", 1);
        s.read_raw32(value);
        if (version >= 1)
            s.read_wstring(name);
    }
};

struct Node;
std::set<Node*>& live_nodes()
{
    static std::set<Node*> nodes;
    return nodes;
}

struct Node : orvel::io::Object
{
    Node() { live_nodes().insert(this); }
    ~Node() override { live_nodes().erase(this); }
    std::vector<orvel::RefPtr<Node>> children;
    boost::shared_ptr<Leaf> leaf;
    orvel::io::Object* plain = nullptr;
    void write(orvel::io::OStream&) const override {}
    void read(orvel::io::IStream& s) override
    {
        orvel::io::read_version(s, "Node_IO", 0);
        const std::int32_t count = s.read_count();
        for (std::int32_t i = 0; i < count && s.good(); ++i) {
            orvel::RefPtr<Node> child;
            orvel::io::read_ptr_refs(s, child);
            children.push_back(child);
        }
        orvel::io::read_shared_ptr(s, leaf);
        // A plain member: the stream keeps what it reads, so repeated
        // references cannot make two owners.
        bool is_new = false;
        plain = s.read_object(nullptr, is_new);
        if (is_new)
            s.adopt_object(plain);
    }
};

orvel::Factory<Leaf> leaf_factory("class Leaf");
orvel::Factory<Node> node_factory("struct Node");
// A registered class that is not a stream object: naming it must fail cleanly.
orvel::Factory<int> int_factory("int");
platform::TypeNameRegistration<Leaf> leaf_type("class Leaf");
platform::TypeNameRegistration<Node> node_type("struct Node");

// Cycles of engine shared pointers are never freed by counting; the input
// may build any, so every node still alive lets go of its children.
void break_cycles()
{
    std::vector<orvel::RefPtr<Node>> detached;
    for (Node* node : live_nodes()) {
        for (auto& child : node->children)
            detached.push_back(std::move(child));
        node->children.clear();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t control = data[0];
    std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    std::vector<orvel::RefPtr<Node>> roots;
    std::vector<boost::shared_ptr<Leaf>> leaves;
    std::set<void*> values;
    try {
        orvel::io::IStream in(&buffer);
        in.set_exceptions(control & 1 ? 13 : 0);
        in.read_header();
        for (int step = 0; step < 64 && in.good(); ++step) {
            std::uint8_t op = 0;
            in.read_raw8(op);
            switch (op % 8) {
            case 0: {
                orvel::RefPtr<Node> node;
                orvel::io::read_ptr_refs(in, node);
                roots.push_back(node);
                break;
            }
            case 1: {
                boost::shared_ptr<Leaf> leaf;
                orvel::io::read_shared_ptr(in, leaf);
                leaves.push_back(leaf);
                break;
            }
            case 2: {
                std::vector<std::string> strings;
                orvel::io::read_strings(in, strings);
                break;
            }
            case 3: {
                std::map<std::string, std::string> map;
                orvel::io::read_string_map(in, map);
                break;
            }
            case 4: {
                if (void* value = in.read_ref_block())
                    values.insert(value);
                break;
            }
            case 5: {
                bool is_new = false;
                orvel::io::Object* object = in.read_object(nullptr, is_new);
                if (is_new)
                    in.adopt_object(object);
                break;
            }
            case 6: {
                std::wstring text;
                in.read_wstring(text);
                break;
            }
            default:
                in.skip_object_data();
                break;
            }
        }
    } catch (const orvel::Exception&) {
    }
    roots.clear();
    break_cycles();
    for (void* value : values)
        ::operator delete(value);
    return 0;
}
