#include "engine/core/Application.h"

namespace engine {

namespace {

Application* current = nullptr;  // not owned: the host owns its application

}  // namespace

Application::Application() {
    current = this;
}

Application::~Application() {
    if (current == this) {
        current = nullptr;
    }
}

Application* Application::instance() {
    return current;
}

}  // namespace engine
