#pragma once

#include "base/owned.hpp"

#include <glib-object.h>

#include <functional>

namespace quorvine::platform {

template <class T>
using GRef = Owned<T, g_object_unref>;

/// `handler` takes the signal's arguments, the emitter first, and lives as long as the emitter.
template <class Answer, class... Arguments>
void connect_function(gpointer emitter, const char* signal, std::function<Answer(Arguments...)> handler) {
    using Handler = decltype(handler);
    Answer (*const call)(Arguments..., gpointer) = [](Arguments... arguments, gpointer held) {
        return (*static_cast<Handler*>(held))(arguments...);
    };
    const GClosureNotify release = [](gpointer held, GClosure*) { delete static_cast<Handler*>(held); };
    g_signal_connect_data(emitter, signal, G_CALLBACK(call), new Handler(std::move(handler)), release, {});
}

template <class Lambda>
void connect_signal(gpointer emitter, const char* signal, Lambda handler) {
    connect_function(emitter, signal, std::function(std::move(handler)));
}

} // namespace quorvine::platform
