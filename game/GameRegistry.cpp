// Registers the game's component types with the engine's loader.
namespace game {
void RegisterComponents() {}
}  // namespace game
