#pragma once

#include <glib-object.h>

#include <memory>

// Owning pointers to GLib's objects for members and containers, where g_autoptr and g_autofree
// (which free a local variable at the end of its scope) cannot go.
namespace quorvel {

template <auto Free>
struct GFree {
    template <typename T>
    void operator()(T* pointer) const {
        Free(pointer);
    }
};

// Example: GOwned<GMainLoop, g_main_loop_unref> loop{g_main_loop_new(nullptr, FALSE)};
template <typename T, auto Free>
using GOwned = std::unique_ptr<T, GFree<Free>>;

// One reference to a GObject.
template <typename T>
using GObjectRef = GOwned<T, g_object_unref>;

// A further reference to object, for an owner of its own. Example: GObjectRef<GFile> kept = Ref(file);
template <typename T>
[[nodiscard]] GObjectRef<T> Ref(T* object) {
    return GObjectRef<T>(static_cast<T*>(g_object_ref(object)));
}

}  // namespace quorvel
