// A library named as libasound or libjack that has none of their functions: loaded in
// their place, it stands for a library that is not installed.
extern "C" int kelvora_stub_library() { return 0; }
