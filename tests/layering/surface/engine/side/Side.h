/*
 * Declares side(), which depends on no other header here.
 */
#pragma once

int side();
