#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

// Fresh world per test: the scene manager and the clock are process-wide.
class CoreTest : public ::testing::Test {
protected:
    // The scenes go while the journal still stands: their OnDisable / OnDestroy write to it.
    void TearDown() override { engine::SceneManager::Shutdown(); }
    engine::Scene& scene() { return engine::SceneManager::GetActiveScene(); }
    engine::App app;
    // Outlives the objects: teardown still writes OnDisable / OnDestroy into it.
    std::vector<std::string> log;
};

// Writes every lifecycle call into a shared journal as "name:Hook".
class Journal : public engine::Component {
public:
    explicit Journal(std::vector<std::string>* out, std::string tag = "") : m_out(out), m_tag(std::move(tag)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) { m_out->push_back((m_tag.empty() ? name() : m_tag) + ":" + hook); }
    std::vector<std::string>* m_out;
    std::string m_tag;
};
