#pragma once
// The framework's report of a failed direct Direct3D call: the message
// (the caller's text, ": " and the result's DirectX name) becomes the last
// error and is handed to the application's registry writer as
// "Test3D\RuntimeError". It never throws.

#include "win/types.h"

#include <functional>
#include <string>

namespace Kiln {

// True (and reported) when result is a failure.
bool CheckDXError(HRESULT result, const std::string& text);

const std::string& GetLastDXErrorText();
HRESULT GetLastDXErrorCode();
void ClearLastDXError();

// Installed by the application: stores a string value under its registry
// key.
using RegistryStringWriter = std::function<void(const std::string& name, const std::string& value)>;
void SetDXErrorRegistryWriter(RegistryStringWriter writer);

} // namespace Kiln
