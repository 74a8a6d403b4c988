// A large model for the report's tests and timings: groups of chained tasks,
// each group after the one before, with start-start and end-end links and
// every tenth group collapsed. Deterministic for a given size.
export function generatedModel(activityCount) {
  const tasksPerGroup = 99;
  const groupCount = Math.max(1, Math.round(activityCount / (tasksPerGroup + 1)));
  let seed = 12345;
  const next = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed / 2147483648;
  };
  const groups = [];
  for (let group = 0; group < groupCount; group++) {
    const children = [];
    for (let task = 0; task < tasksPerGroup; task++) {
      const id = `g${group}-t${task}`;
      const child = { id, name: `Task ${task} of group ${group}`, duration: 1 + Math.floor(next() * 9) };
      if (task > 0) child.predecessors = [`g${group}-t${task - 1}`];
      if (task > 1 && task % 7 === 0) child.startStart = [{ activity: `g${group}-t${task - 2}`, delay: 2, mode: 0 }];
      if (task > 2 && task % 11 === 0) child.endEnd = [{ activity: `g${group}-t${task - 3}`, delay: 1, mode: 0 }];
      children.push(child);
    }
    const entry = { id: `g${group}`, name: `Group ${group}`, children };
    if (group > 0) entry.predecessors = [`g${group - 1}`];
    if (group % 10 === 9) entry.expanded = false;
    groups.push(entry);
  }
  return { root: { id: 'plan', name: `Generated plan of ${groupCount * (tasksPerGroup + 1) + 1} activities`, children: groups } };
}
