#pragma once

// The scene-file makers of the guild, home and isle scenes: GameGuildSceneControl {m_OtherHeroRoot (ref),
// PlayerMoveSpeed, PlayerMoveAcceleration}, GameHomeSceneControl {m_OwnHeroRoot, m_SceneObjsRoot (refs)},
// IsleOfConquestSceneControl {m_dollRoot (ref), WalkSpeed, DragSpeed, RandomHeightList} and UIIsleCtrl
// {_pointerParent, _cellScroll (refs), _pointerPrefab (inline template)}.
void RegisterGuildHomeIsleTypes();
