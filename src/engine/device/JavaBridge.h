#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

// The bridge to the platform's Java classes (the plug-ins of an Android build). The game
// binary never starts a Java VM: the host hands one over (Android on load, tests their
// own), and until then Available() is false and every class handle is invalid. The VM is
// process-wide (a process can make only one), so this state is not kept in the world.
class JavaBridge {
public:
    // `vm` is a JavaVM*; nullptr detaches. Not thread-safe against calls in flight.
    static void Attach(void* vm);
    static bool Available();
    // Why Available() is false, for the log.
    static std::string UnavailableReason();
};

// A handle to one Java class and its static methods. Calls return false (or nothing) when
// the class is missing, the method is missing or throws; error() tells which. Calls are
// made on the calling thread, which is attached to the VM on first use.
class AndroidJavaClass {
public:
    // `className` in dotted form: "com.example.Plugin".
    explicit AndroidJavaClass(std::string className);
    ~AndroidJavaClass();
    AndroidJavaClass(const AndroidJavaClass&) = delete;
    AndroidJavaClass& operator=(const AndroidJavaClass&) = delete;

    bool IsValid() const;
    const std::string& className() const { return m_className; }
    const std::string& error() const { return m_error; }

    bool CallStatic(const std::string& method);                                           // ()V
    bool CallStatic(const std::string& method, const std::string& arg);                   // (String)V
    std::optional<int> CallStaticInt(const std::string& method, const std::string& arg);  // (String)I
    std::optional<std::string> CallStaticString(const std::string& method);               // ()String

    // Receives the texts the class sends through its static native method
    // `void onNativeMessage(String)`, on whichever thread sends them (a null text arrives
    // empty). An empty handler stops delivery; once this returns, the old handler is not
    // running and is never called again. False when the class has no such native method.
    using MessageHandler = std::function<void(const std::string&)>;
    bool SetMessageHandler(MessageHandler handler);

private:
    struct Impl;
    std::string m_className;
    std::string m_error;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
