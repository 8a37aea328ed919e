/*
 * Carries calls from C++ to static Java methods over JNI, and texts from Java back to C++
 * handlers. A handle looks its class up once, in its constructor, and keeps a global reference to
 * it. A call then goes through Prepare, which finds the thread's env and the method id, and
 * through TakeException, which turns a Java exception into the handle's error text. In the other
 * direction OnNativeMessage picks a handler from one locked list that the handles share. Without
 * jni.h the same interface is built from stubs that report failure.
 */
#include "engine/device/JavaBridge.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "engine/core/Log.h"

#if STRUMLINE_HAS_JNI
#include <jni.h>
#endif

namespace engine {

#if STRUMLINE_HAS_JNI

namespace {

std::atomic<JavaVM*> g_vm{nullptr};

// The classes that receive native messages. Handlers run under the lock, so replacing
// one waits for a delivery in flight.
struct Receiver {
    // Borrowed from the handle's Impl, which owns the global reference, so the entry has to be
    // gone before that reference is deleted.
    jclass cls;
    AndroidJavaClass::MessageHandler handler;
};
std::mutex g_receiversLock;
std::vector<Receiver> g_receivers;

// The calling thread's env, or null when there is no VM or attaching fails. A JNIEnv belongs to
// one thread, so it is asked for at each use and not stored. A thread attached here stays
// attached.
JNIEnv* Env() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    void* env = nullptr;
    jint got = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (got == JNI_EDETACHED) got = vm->AttachCurrentThread(&env, nullptr);
    return got == JNI_OK ? static_cast<JNIEnv*>(env) : nullptr;
}

std::string ToString(JNIEnv* env, jstring text) {
    if (!text) return {};
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) return {};
    std::string out(chars);
    env->ReleaseStringUTFChars(text, chars);
    return out;
}

// Clears a pending Java exception and says what it was.
bool TakeException(JNIEnv* env, std::string& error, const std::string& where) {
    if (!env->ExceptionCheck()) return false;
    jthrowable thrown = env->ExceptionOccurred();
    // Has to come before the lookups below: JNI allows very few calls while an exception is
    // pending.
    env->ExceptionClear();
    std::string what = "exception";
    if (jclass objectClass = env->FindClass("java/lang/Object")) {
        jmethodID toString = env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;");
        if (toString) {
            auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
            // toString() is Java code and can throw too; the second exception is then dropped and
            // the plain word "exception" stays.
            if (env->ExceptionCheck())
                env->ExceptionClear();
            else
                what = ToString(env, text);
            env->DeleteLocalRef(text);
        }
        env->DeleteLocalRef(objectClass);
    }
    env->DeleteLocalRef(thrown);
    error = where + ": " + what;
    return true;
}

void JNICALL OnNativeMessage(JNIEnv* env, jclass cls, jstring text) {
    std::string message = ToString(env, text);
    std::lock_guard lock(g_receiversLock);
    // The class passed in is a different reference from the stored one, hence IsSameObject.
    // Delivery stops at the first match: of two handles to one class, the one whose handler was
    // set earlier gets the text.
    for (Receiver& r : g_receivers)
        if (env->IsSameObject(r.cls, cls) && r.handler) {
            // Runs with the lock held, and the mutex is not recursive, so a handler must not call
            // SetMessageHandler on a valid handle or destroy one.
            r.handler(message);
            return;
        }
}

}  // namespace

struct AndroidJavaClass::Impl {
    jclass cls = nullptr;  // a global reference
    // Stays set when the handler is removed, so a later handler does not register the native
    // method again.
    bool receiving = false;
};

void JavaBridge::Attach(void* vm) { g_vm = static_cast<JavaVM*>(vm); }
bool JavaBridge::Available() { return g_vm.load() != nullptr; }
std::string JavaBridge::UnavailableReason() {
    return Available() ? std::string() : "no Java VM in this process (desktop build)";
}

// The lookup happens only here: a handle made before a VM is attached stays invalid even if one is
// attached later.
AndroidJavaClass::AndroidJavaClass(std::string className)
    : m_className(std::move(className)), m_impl(std::make_unique<Impl>()) {
    JNIEnv* env = Env();
    if (!env) {
        m_error = JavaBridge::UnavailableReason();
        return;
    }
    std::string slashed = m_className;
    // JNI names classes with slashes: com.example.Plugin becomes com/example/Plugin.
    std::replace(slashed.begin(), slashed.end(), '.', '/');
    jclass local = env->FindClass(slashed.c_str());
    if (TakeException(env, m_error, "FindClass " + m_className) || !local) return;
    // A local reference is tied to this thread and this native call; the global one can be used
    // later and from other threads.
    m_impl->cls = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
}

AndroidJavaClass::~AndroidJavaClass() {
    if (!m_impl->cls) return;
    // Comes first, so that no receiver entry is left holding the reference deleted below.
    SetMessageHandler(nullptr);
    if (JNIEnv* env = Env()) env->DeleteGlobalRef(m_impl->cls);
}

bool AndroidJavaClass::IsValid() const { return m_impl->cls != nullptr; }

namespace {

// The env and method for a static call, or nothing with `error` set.
JNIEnv* Prepare(jclass cls, const std::string& name, const char* signature, jmethodID& method, std::string& error,
                const std::string& className) {
    if (!cls) {
        // A reason left by the constructor, such as a FindClass exception, is more exact and is
        // kept.
        if (error.empty()) error = "class " + className + " not found";
        return nullptr;
    }
    JNIEnv* env = Env();
    if (!env) {
        error = JavaBridge::UnavailableReason();
        return nullptr;
    }
    method = env->GetStaticMethodID(cls, name.c_str(), signature);
    // A missing method leaves a NoSuchMethodError pending, which has to be cleared before further
    // JNI calls.
    if (TakeException(env, error, className + "." + name) || !method) return nullptr;
    return env;
}

}  // namespace

bool AndroidJavaClass::CallStatic(const std::string& method) {
    jmethodID id = nullptr;
    JNIEnv* env = Prepare(m_impl->cls, method, "()V", id, m_error, m_className);
    if (!env) return false;
    env->CallStaticVoidMethod(m_impl->cls, id);
    return !TakeException(env, m_error, m_className + "." + method);
}

bool AndroidJavaClass::CallStatic(const std::string& method, const std::string& arg) {
    jmethodID id = nullptr;
    JNIEnv* env = Prepare(m_impl->cls, method, "(Ljava/lang/String;)V", id, m_error, m_className);
    if (!env) return false;
    jstring text = env->NewStringUTF(arg.c_str());
    env->CallStaticVoidMethod(m_impl->cls, id, text);
    // DeleteLocalRef is one of the few calls JNI permits with an exception pending, so the string
    // can go before the check.
    env->DeleteLocalRef(text);
    return !TakeException(env, m_error, m_className + "." + method);
}

std::optional<int> AndroidJavaClass::CallStaticInt(const std::string& method, const std::string& arg) {
    jmethodID id = nullptr;
    JNIEnv* env = Prepare(m_impl->cls, method, "(Ljava/lang/String;)I", id, m_error, m_className);
    if (!env) return std::nullopt;
    jstring text = env->NewStringUTF(arg.c_str());
    jint result = env->CallStaticIntMethod(m_impl->cls, id, text);
    env->DeleteLocalRef(text);
    if (TakeException(env, m_error, m_className + "." + method)) return std::nullopt;
    return result;
}

std::optional<std::string> AndroidJavaClass::CallStaticString(const std::string& method) {
    jmethodID id = nullptr;
    JNIEnv* env = Prepare(m_impl->cls, method, "()Ljava/lang/String;", id, m_error, m_className);
    if (!env) return std::nullopt;
    auto text = static_cast<jstring>(env->CallStaticObjectMethod(m_impl->cls, id));
    // A null returned by Java becomes an empty string; nullopt means that the call itself failed.
    if (TakeException(env, m_error, m_className + "." + method)) return std::nullopt;
    std::string out = ToString(env, text);
    env->DeleteLocalRef(text);
    return out;
}

bool AndroidJavaClass::SetMessageHandler(MessageHandler handler) {
    if (!m_impl->cls) return false;
    if (handler && !m_impl->receiving) {
        JNIEnv* env = Env();
        if (!env) return false;
        JNINativeMethod native{const_cast<char*>("onNativeMessage"), const_cast<char*>("(Ljava/lang/String;)V"),
                               reinterpret_cast<void*>(&OnNativeMessage)};
        if (env->RegisterNatives(m_impl->cls, &native, 1) != JNI_OK) {
            TakeException(env, m_error, m_className + ".onNativeMessage");
            return false;
        }
        m_impl->receiving = true;
    }
    std::lock_guard lock(g_receiversLock);
    // Compares the pointers, so only this handle's entry goes and another handle to the same class
    // keeps its own. Erasing before adding leaves at most one entry per handle.
    std::erase_if(g_receivers, [&](const Receiver& r) { return r.cls == m_impl->cls; });
    if (handler) g_receivers.push_back({m_impl->cls, std::move(handler)});
    return true;
}

#else  // no jni.h at build time: a bridge that is never available

// Empty but defined, because make_unique and the destructor need a complete type.
struct AndroidJavaClass::Impl {};

void JavaBridge::Attach(void*) { Log::Warning("JavaBridge: built without JNI; no Java VM can be attached"); }
bool JavaBridge::Available() { return false; }
std::string JavaBridge::UnavailableReason() { return "built without JNI"; }

AndroidJavaClass::AndroidJavaClass(std::string className)
    : m_className(std::move(className)), m_error(JavaBridge::UnavailableReason()), m_impl(std::make_unique<Impl>()) {}
AndroidJavaClass::~AndroidJavaClass() = default;
bool AndroidJavaClass::IsValid() const { return false; }
bool AndroidJavaClass::CallStatic(const std::string&) { return false; }
bool AndroidJavaClass::CallStatic(const std::string&, const std::string&) { return false; }
std::optional<int> AndroidJavaClass::CallStaticInt(const std::string&, const std::string&) { return std::nullopt; }
std::optional<std::string> AndroidJavaClass::CallStaticString(const std::string&) { return std::nullopt; }
bool AndroidJavaClass::SetMessageHandler(MessageHandler) { return false; }

#endif

}  // namespace engine
