/*
 * Drives a hash through init, any number of update calls and finish, while the derived class does
 * the work in do_init, do_update and do_finish. state_ guards the order: update and finish demand
 * a running hash, and a hook can report failure by changing the state. Broken checks end in fail,
 * which raises the matching message.
 */
#include "o/crypt/Hash.h"

#include "orvel/ExceptionHook.h"

namespace orvel {
namespace crypt {

void Hash::fail(Check check)
{
    // The locations name the checks as the engine's logs have always shown them.
    struct Failure
    {
        const char* text;
        const char* file;
        int line;
        const char* function;
    };
    static const Failure failures[] = {
        {"Postcondition failed: hash is not initialized.", "..\\src\\crypt\\Hash", 25,
         "orvel::crypt::Hash::init"},
        {"Precondition failed: hash is not initialized.", "..\\src\\crypt\\Hash", 31,
         "orvel::crypt::Hash::update"},
        {"Postcondition failed: hash is not initialized.", "..\\src\\crypt\\Hash", 36,
         "orvel::crypt::Hash::update"},
        {"Precondition failed: hash is not initialized.", "..\\src\\crypt\\Hash", 42,
         "orvel::crypt::Hash::finish"},
        {"Can not finish hash computation.", "..\\src\\crypt\\Hash", 47, "orvel::crypt::Hash::finish"},
        {"Invalid size.", "..\\src\\crypt\\Hash", 50, "orvel::crypt::Hash::finish"},
        {"Hash processing is not finished.", "inc\\o/crypt/Hash", 30, "orvel::crypt::Hash::value"},
        {"Invalid size.", "inc\\o/crypt/Hash", 37, "orvel::crypt::Hash::size"},
    };
    // The check's number is the row index, so the rows must keep the order of Check's values.
    const Failure& f = failures[static_cast<int>(check)];
    raise(SourceLocation{f.file, f.line, f.function}, Exception(f.text));
}

void Hash::init()
{
    // Set before do_init so that the hook can withdraw it. Any earlier computation is abandoned
    // and its digest pointer dropped.
    state_ = State::running;
    digest_ = nullptr;
    do_init();
    if (state_ != State::running)
        fail(Check::init_postcondition);
}

void Hash::update(const void* data, size_t size)
{
    if (state_ != State::running)
        fail(Check::update_precondition);
    do_update(static_cast<const uint8_t*>(data), size);
    if (state_ != State::running)
        fail(Check::update_postcondition);
}

const uint8_t* Hash::finish()
{
    if (state_ != State::running)
        fail(Check::finish_precondition);
    digest_ = do_finish();
    if (!digest_) {
        // A null digest means failure. Going back to not_started makes further update or finish
        // calls fail until init is called again.
        state_ = State::not_started;
        fail(Check::finish_failed);
    }
    state_ = State::finished;
    if (size_ == 0)
        fail(Check::finish_size);
    return digest_;
}

} // namespace crypt
} // namespace orvel
