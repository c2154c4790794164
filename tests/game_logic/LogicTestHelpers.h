#pragma once
// Saving objects to bytes and loading them back as a saved game does, and a
// fresh working folder for tests that lay out or write files.

#include "game/core/BaseScene.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/SharedPtrIo.h"

#include <boost/shared_ptr.hpp>

#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

namespace logic_test {

// The bytes of a save: the header, then what write puts into the stream,
// with the exceptions a save turns on.
template <class Write> std::string saved(Write&& write)
{
    std::stringbuf buf;
    {
        orvel::io::OStream out(&buf);
        out.set_exceptions(13);
        out.write_header();
        write(out);
    }
    return buf.str();
}

// The bytes of a save holding root and everything it reaches.
template <class T> std::string saved_shared(const boost::shared_ptr<T>& root)
{
    return saved([&](orvel::io::OStream& out) { orvel::io::write_shared_ptr(out, root); });
}

// A load over saved bytes, its header read, with the exceptions a load
// turns on.
class LoadStream
{
public:
    explicit LoadStream(const std::string& bytes) : buf(bytes), in(&buf)
    {
        in.set_exceptions(5);
        in.read_header();
    }
    LoadStream(const LoadStream&) = delete;
    LoadStream& operator=(const LoadStream&) = delete;

    // The next shared object in the stream.
    template <class T> boost::shared_ptr<T> read_shared()
    {
        boost::shared_ptr<T> object;
        orvel::io::read_shared_ptr(in, object);
        return object;
    }

private:
    std::stringbuf buf;

public:
    orvel::io::IStream in;
};

// A saved graph for objects that keep a link to a scene: the scene between
// two of them, so that one is read before the scene and one after it.
template <class Linked> class SceneBetween : public orvel::io::Object
{
public:
    void write(orvel::io::OStream& stream) const override
    {
        orvel::io::write_shared_ptr(stream, first);
        orvel::io::write_shared_ptr(stream, scene);
        orvel::io::write_shared_ptr(stream, second);
    }
    void read(orvel::io::IStream& stream) override
    {
        orvel::io::read_shared_ptr(stream, first);
        orvel::io::read_shared_ptr(stream, scene);
        orvel::io::read_shared_ptr(stream, second);
    }

    boost::shared_ptr<Linked> first;
    boost::shared_ptr<orvel::kiln_game::logic::BaseScene> scene;
    boost::shared_ptr<Linked> second;
};

// A fresh empty folder below the system's temporary folder, the working
// folder while the object lives; then the previous working folder is
// restored and the folder removed with all in it.
class WorkingFolder
{
public:
    explicit WorkingFolder(const std::string& name)
        : previous(std::filesystem::current_path()),
          folder(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder()
    {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path previous;
    std::filesystem::path folder;
};

} // namespace logic_test
