#pragma once

#include <glib-object.h>

#include <memory>

// Owning pointers to GLib's objects for members and containers, where g_autoptr and g_autofree
// (which free a local variable at the end of its scope) cannot go; and weak references.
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

// A weak reference to a GObject, for an object that may go first.
template <typename T>
class GWeak {
public:
    explicit GWeak(T* object = nullptr) { g_weak_ref_init(&ref_, object); }
    ~GWeak() { g_weak_ref_clear(&ref_); }
    GWeak(const GWeak&) = delete;
    GWeak& operator=(const GWeak&) = delete;

    // A reference to the object while it is still there, else an empty one.
    [[nodiscard]] GObjectRef<T> Get() const { return GObjectRef<T>(static_cast<T*>(g_weak_ref_get(&ref_))); }
    void Set(T* object) { g_weak_ref_set(&ref_, object); }

private:
    mutable GWeakRef ref_;  // GLib takes it as changeable to read it
};

}  // namespace quorvel
