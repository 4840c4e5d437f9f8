// Placeholder translation unit until the backends land.
namespace kelvora {}
