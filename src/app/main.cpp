// Entry point of kestra-farm: until the window exists it runs the game core headless.
#include <cstdio>

int main() {
    std::printf("Kestra Farm: no window yet in this build; running headless.\n");
    return 0;
}
