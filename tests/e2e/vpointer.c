/* A pointer for the Wayland end-to-end test: moves and presses through the
 * wlroots virtual-pointer protocol, as a mouse plugged into the compositor
 * would. One run is one device, so a drag (press, moves, release) is one run.
 *
 * Usage: pictra_vpointer WIDTH HEIGHT STEP...
 *   WIDTH HEIGHT   the output layout's size in pixels (positions are absolute)
 *   move X Y       the pointer to X,Y
 *   down B, up B   press or release button B: left, right or middle
 *   click B        down and up
 *   wait MS        let the compositor and the clients catch up
 */
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

static struct wl_seat* seat;
static struct zwlr_virtual_pointer_manager_v1* manager;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    (void)data;
    if (strcmp(interface, wl_seat_interface.name) == 0 && !seat)
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    else if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, version < 2 ? version : 2);
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

static uint32_t now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

static int button_code(const char* name)
{
    if (strcmp(name, "left") == 0)
        return BTN_LEFT;
    if (strcmp(name, "right") == 0)
        return BTN_RIGHT;
    if (strcmp(name, "middle") == 0)
        return BTN_MIDDLE;
    return -1;
}

static int usage(const char* why)
{
    fprintf(stderr, "pictra_vpointer: %s\nusage: pictra_vpointer WIDTH HEIGHT [move X Y | down B | up B | click B | wait MS]...\n",
            why);
    return 2;
}

int main(int argc, char** argv)
{
    if (argc < 3)
        return usage("no layout size");
    const long width = strtol(argv[1], NULL, 10);
    const long height = strtol(argv[2], NULL, 10);
    if (width <= 0 || height <= 0)
        return usage("the layout size is not two positive numbers");

    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "pictra_vpointer: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!manager) {
        fprintf(stderr, "pictra_vpointer: the compositor offers no %s\n", zwlr_virtual_pointer_manager_v1_interface.name);
        return 1;
    }
    struct zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);

    int status = 0;
    for (int i = 3; i < argc && status == 0; ++i) {
        const char* step = argv[i];
        if (strcmp(step, "move") == 0 && i + 2 < argc) {
            const long x = strtol(argv[i + 1], NULL, 10);
            const long y = strtol(argv[i + 2], NULL, 10);
            i += 2;
            if (x < 0 || y < 0 || x >= width || y >= height) {
                status = usage("a position outside the layout");
                break;
            }
            zwlr_virtual_pointer_v1_motion_absolute(pointer, now_ms(), (uint32_t)x, (uint32_t)y, (uint32_t)width,
                                                    (uint32_t)height);
            zwlr_virtual_pointer_v1_frame(pointer);
        } else if ((strcmp(step, "down") == 0 || strcmp(step, "up") == 0 || strcmp(step, "click") == 0) && i + 1 < argc) {
            const int button = button_code(argv[++i]);
            if (button < 0) {
                status = usage("a button that is not left, right or middle");
                break;
            }
            if (strcmp(step, "up") != 0) {
                zwlr_virtual_pointer_v1_button(pointer, now_ms(), (uint32_t)button, WL_POINTER_BUTTON_STATE_PRESSED);
                zwlr_virtual_pointer_v1_frame(pointer);
            }
            if (strcmp(step, "down") != 0) {
                zwlr_virtual_pointer_v1_button(pointer, now_ms(), (uint32_t)button, WL_POINTER_BUTTON_STATE_RELEASED);
                zwlr_virtual_pointer_v1_frame(pointer);
            }
        } else if (strcmp(step, "wait") == 0 && i + 1 < argc) {
            wl_display_roundtrip(display);
            const long ms = strtol(argv[++i], NULL, 10);
            const struct timespec pause = {ms / 1000, (ms % 1000) * 1000000};
            nanosleep(&pause, NULL);
        } else {
            status = usage("an unknown step");
        }
        // Each step reaches the compositor before the next.
        if (wl_display_roundtrip(display) < 0) {
            fprintf(stderr, "pictra_vpointer: the compositor closed the connection\n");
            status = 1;
        }
    }

    zwlr_virtual_pointer_v1_destroy(pointer);
    zwlr_virtual_pointer_manager_v1_destroy(manager);
    if (seat)
        wl_seat_destroy(seat);
    wl_registry_destroy(registry);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return status;
}
