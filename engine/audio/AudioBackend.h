#pragma once

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
};

class HeadlessAudio : public AudioBackend {};

}  // namespace engine
