// Starting a table-tree load from the frame: frame creation, F8, the table-structure command
// while no load has run, and every OK of the database-kind dialog once a load has run.
#pragma once

class CMainFrame;

// Sets theApp.m_bTreeLoaded, clears the tree on page 0 of the frame's tab control down to its
// root, shows "Load tree table..." and starts the loader thread (LoadTreeThreadProc) on a
// connection of its own opened from the program connection's string. A load still running is
// cancelled first. Returns at once; call on the interface thread only. A null frame or a frame
// without the tree page starts nothing.
void StartLoadTree(CMainFrame* pFrame);
