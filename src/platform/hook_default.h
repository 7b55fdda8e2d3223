// The program's one habit for a hook that a higher layer (or a test) installs: the hook
// always holds a call. It starts at its default, which does nothing and answers as a program
// without the part above would; installing an empty call (a window that goes) puts the
// default back. So no caller checks a hook before calling it.
#pragma once
#include <functional>
#include <utility>

template <typename Signature, typename Default>
void HOOK_install(std::function<Signature>& hook, std::function<Signature> call, const Default& fallback)
{
    hook = call ? std::move(call) : std::function<Signature>(fallback);
}

// The same for a hook held as a plain function pointer.
template <typename Result, typename... Arguments>
void HOOK_install(Result (*&hook)(Arguments...), Result (*call)(Arguments...), Result (*fallback)(Arguments...))
{
    hook = call ? call : fallback;
}
