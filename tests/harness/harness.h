// End-to-end harness: runs the real game under a pseudo-terminal.
#pragma once
