#pragma once

// A structure-aware mutator for the targets that read JSON files: most byte-level changes to a
// scene or a template only break its syntax, so a document that parses is changed as a tree
// instead (a value swapped for an extreme number, another text of the file or another kind, a
// member or element dropped or repeated) and written back. Byte-level changes still come in now
// and then, and for anything that does not parse.
//
// Include it in one target source and write ARENA_FUZZ_JSON_MUTATOR() at file scope.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace fuzz {

class JsonMutator {
public:
    explicit JsonMutator(unsigned seed) : rng_(seed) {}

    // Changes one node of `doc`; false when it found nothing to change.
    bool Mutate(nlohmann::json& doc) {
        nodes_.clear();  // the last change may have moved any node
        strings_.clear();
        Collect(doc);
        if (nodes_.empty()) return false;
        nlohmann::json& node = *nodes_[Pick(nodes_.size())];
        switch (Pick(6)) {
            case 0:
                node = ExtremeNumber();
                return true;
            case 1:
                node =
                    strings_.empty() ? nlohmann::json("") : nlohmann::json(strings_[Pick(strings_.size())]);
                return true;
            case 2:
                return Drop(node);
            case 3:
                return Repeat(node);
            case 4:
                node = OtherKind(node);
                return true;
            default:
                node = *nodes_[Pick(nodes_.size())];
                return true;  // another part of the file
        }
    }

private:
    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

    void Collect(nlohmann::json& node) {
        nodes_.push_back(&node);
        if (node.is_string()) strings_.push_back(node.get<std::string>());
        if (node.is_object())
            for (auto& [key, value] : node.items()) {
                strings_.push_back(key);
                Collect(value);
            }
        if (node.is_array())
            for (auto& value : node) Collect(value);
    }

    nlohmann::json ExtremeNumber() {
        static const double kDoubles[] = {0.0,    -0.0,   -1.0,    0.5,   1e-45, 1e-300,
                                          3.4e38, 3.5e38, -3.5e38, 1e308, 1e20};
        static const int64_t kIntegers[] = {
            0, 1, -1, 31, 32, 255, 65536, INT32_MAX, INT32_MIN, int64_t{INT32_MAX} + 1, INT64_MAX, INT64_MIN};
        if (Pick(2) == 0) return kDoubles[Pick(std::size(kDoubles))];
        if (Pick(4) == 0) return std::numeric_limits<uint64_t>::max();
        return kIntegers[Pick(std::size(kIntegers))];
    }

    nlohmann::json OtherKind(const nlohmann::json& node) {
        switch (Pick(6)) {
            case 0:
                return nullptr;
            case 1:
                return !node.is_boolean() || !node.get<bool>();
            case 2: {
                // Wrapped once, or hundreds of times: readers that walk values must bound their depth.
                nlohmann::json wrapped = node;
                for (size_t n = Pick(2) == 0 ? 1 : 1 + Pick(1000); n > 0; --n)
                    wrapped = nlohmann::json::array({std::move(wrapped)});
                return wrapped;
            }
            case 3:
                return nlohmann::json::object({{"path", node.is_string() ? node : nlohmann::json("")}});
            case 4:
                return nlohmann::json::array();
            default:
                return nlohmann::json::object();
        }
    }

    bool Drop(nlohmann::json& node) {
        if (node.is_object() && !node.empty()) {
            auto it = node.begin();
            std::advance(it, static_cast<std::ptrdiff_t>(Pick(node.size())));
            node.erase(it);
            return true;
        }
        if (node.is_array() && !node.empty()) {
            node.erase(node.begin() + static_cast<std::ptrdiff_t>(Pick(node.size())));
            return true;
        }
        return false;
    }

    bool Repeat(nlohmann::json& node) {
        if (!node.is_array() || node.empty()) return false;
        const nlohmann::json copy = node[Pick(node.size())];
        for (size_t n = 1 + Pick(Pick(4) == 0 ? 64 : 3); n > 0; --n) node.push_back(copy);
        return true;
    }

    std::mt19937 rng_;
    std::vector<nlohmann::json*> nodes_;
    std::vector<std::string> strings_;
};

inline size_t MutateJson(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    std::mt19937 coin(seed);
    if (coin() % 8 != 0) {
        nlohmann::json doc = nlohmann::json::parse(data, data + size, nullptr, false);
        if (!doc.is_discarded()) {
            JsonMutator mutator(seed);
            for (unsigned n = 1 + coin() % 3; n > 0; --n) mutator.Mutate(doc);
            const std::string text = doc.dump(coin() % 2 ? 2 : -1);
            if (text.size() <= maxSize) {
                std::memcpy(data, text.data(), text.size());
                return text.size();
            }
        }
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}

}  // namespace fuzz

#define ARENA_FUZZ_JSON_MUTATOR()                                                                          \
    extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) { \
        return fuzz::MutateJson(data, size, maxSize, seed);                                                \
    }
